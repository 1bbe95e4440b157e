/*
 * Builds the status-bar sentence for a finished run from its end state and its findings. EndText
 * gives the base sentence. RunVerdict replaces it with a plain reason from EndReason when a run
 * failed or stopped without being cancelled. A note on exchanged workbooks is then added for any
 * end, and the store-warning summary from StoreWarnings only for runs that did not end early.
 */
#include "app/gui/run_verdict.h"

#include <QStringList>
#include <algorithm>

#include "findings/plain_message.h"

namespace kalvo {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QString EndText(const RunOutcome& outcome, bool cancelled) {
  // kFailed, and any end not listed, falls through to the cancelled-or-failed wording below.
  switch (outcome.end) {
    case RunEnd::kCorrect:
      return QStringLiteral("Izvještaj je ispravan.");
    case RunEnd::kIncorrect:
      return QStringLiteral("Izvještaj nije ispravan. Broj grešaka: %1")
          .arg(outcome.counters.TotalErrors());
    case RunEnd::kStopped:
      return QStringLiteral("Izrada izvještaja je zaustavljena (razlog je u zapisniku).");
    case RunEnd::kFailed:
      break;
  }
  return cancelled ? QStringLiteral("Izrada izvještaja je prekinuta.")
                   : QStringLiteral("Izrada izvještaja nije uspjela (greška je u zapisniku).");
}

// What ended a failed or stopped run, said plainly; empty when its logged text is plain already.
QString EndReason(const RunOutcome& outcome, const std::string& fin_file,
                  const std::string& dod_file) {
  // The search runs from the last finding back, so the latest failure or guarded end gives the
  // reason.
  for (auto f = outcome.findings.rbegin(); f != outcome.findings.rend(); ++f) {
    if (f->kind == FindingKind::kRunFailed || f->kind == FindingKind::kGuardedEnd) {
      return Q(PlainMessage(*f, fin_file, dod_file));
    }
  }
  return QString();
}

// " · Upozorenja 3: ..." for the values stored otherwise than read; empty when there are none.
QString StoreWarnings(const std::vector<Finding>& findings) {
  int count = 0;
  QStringList places;
  for (const Finding& f : findings) {
    if (f.kind != FindingKind::kStoreWarning) continue;
    ++count;
    const QString place = QStringLiteral("%1 \"%2\"").arg(Q(f.Main().tag), Q(f.Main().sheet));
    // Every store warning counts, but only tagged ones name a place, and each tag-and-sheet pair
    // is listed once: two warnings at A "S" plus one untagged give count 3 and one place.
    if (!f.Main().tag.empty() && !places.contains(place)) places << place;
  }
  if (count == 0) return QString();
  QString text = QStringLiteral(" · Upozorenja %1: vrijednosti koje nisu brojevi nisu upisane "
                                "za provjere")
                     .arg(count);
  if (!places.isEmpty()) text += QStringLiteral(" (%1)").arg(places.join(QStringLiteral(", ")));
  return text + QStringLiteral("; to nije greška.");
}

}  // namespace

QString RunVerdict(const RunOutcome& outcome, bool cancelled, const std::string& fin_file,
                   const std::string& dod_file) {
  QString text = EndText(outcome, cancelled);
  const bool ended_early = outcome.end == RunEnd::kFailed || outcome.end == RunEnd::kStopped;
  // A cancelled run keeps its own wording even when its end is kFailed or kStopped.
  if (ended_early && !cancelled) {
    const QString reason = EndReason(outcome, fin_file, dod_file);
    if (!reason.isEmpty()) {
      text = (outcome.end == RunEnd::kFailed
                  ? QStringLiteral("Izrada izvještaja nije uspjela: ")
                  : QStringLiteral("Izrada izvještaja je zaustavljena: ")) +
             reason;
    }
  }
  const bool swapped =
      std::any_of(outcome.findings.begin(), outcome.findings.end(),
                  [](const Finding& f) { return f.kind == FindingKind::kSwappedWorkbooks; });
  if (swapped) {
    text += QStringLiteral(" · Radne knjige FIN i DOD su možda zamijenjene (vidi Greške).");
  }
  if (!ended_early) text += StoreWarnings(outcome.findings);
  return text;
}

}  // namespace kalvo
