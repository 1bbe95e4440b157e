/*
 * Stamps each added finding with the run-log lines logged since its Mark(): Mark at 10 and three
 * lines logged give log_line 10 and count 3.
 */
#include "findings/finding_list.h"

namespace kalvo {

void FindingList::Add(Finding finding, int first_line) {
  if (log_size_) {
    finding.log_line = first_line;
    finding.log_line_count = log_size_() - first_line;
  }
  findings_.push_back(std::move(finding));
}

int FindingList::EndOfLast() const {
  if (findings_.empty() || findings_.back().log_line < 0) return 0;
  return findings_.back().log_line + findings_.back().log_line_count;
}

}  // namespace kalvo
