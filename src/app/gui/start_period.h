// The period and year the window starts on: the quarter a user means to report on.
#ifndef KALVO_APP_GUI_START_PERIOD_H_
#define KALVO_APP_GUI_START_PERIOD_H_

#include <QDate>

namespace kalvo {

struct StartPeriod {
  int quarter = 1;  // 1 to 4: the period chooser's item + 1
  int year = 0;
  bool operator==(const StartPeriod&) const = default;
};

// The last calendar quarter that has ended on `today`, with its year: a quarterly report is made
// after its quarter ends, so from January to March it is the 4th quarter of the year before.
StartPeriod LastEndedQuarter(const QDate& today);

}  // namespace kalvo

#endif  // KALVO_APP_GUI_START_PERIOD_H_
