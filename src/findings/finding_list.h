// FindingList: the findings of one run, gathered beside the run log. The phases add a finding
// right after they have logged its lines, so each finding knows the log lines it spans.
#ifndef KALVO_FINDINGS_FINDING_LIST_H_
#define KALVO_FINDINGS_FINDING_LIST_H_

#include <functional>
#include <utility>
#include <vector>

#include "findings/finding.h"

namespace kalvo {

class FindingList {
 public:
  // `log_size` tells how many lines the run log holds; without it findings carry no log lines.
  explicit FindingList(std::function<int()> log_size = nullptr) : log_size_(std::move(log_size)) {}

  // The index the next run-log line will get (0 without a log).
  int Mark() const { return log_size_ ? log_size_() : 0; }

  // Adds `finding`, whose lines were logged from `first_line` (an earlier Mark()) until now.
  void Add(Finding finding, int first_line);

  // The findings in the order they were added.
  const std::vector<Finding>& findings() const { return findings_; }
  // Whether the last finding added is of `kind`.
  bool LastIs(FindingKind kind) const { return !findings_.empty() && findings_.back().kind == kind; }
  // The run-log line after the last finding's lines (0 when there is none).
  int EndOfLast() const;

  // Moves the findings out; the list is empty afterwards.
  std::vector<Finding> Take() { return std::exchange(findings_, {}); }

 private:
  std::function<int()> log_size_;
  std::vector<Finding> findings_;
};

}  // namespace kalvo

#endif  // KALVO_FINDINGS_FINDING_LIST_H_
