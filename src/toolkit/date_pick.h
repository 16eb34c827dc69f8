// A date field with a drop-down calendar. It always holds a date.
#pragma once

#include <QDateEdit>
#include <QPointer>

#include "properties.h"

namespace drevalon::toolkit {

class DatePick : public QDateEdit {
    Q_OBJECT

  public:
    explicit DatePick(QWidget* parent);

    Date value() const;

  signals:
    // The change event that carries the change action: a change made in
    // the field while the calendar is closed, and every close of the
    // calendar, whether a date was picked or not.
    void changed();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // Tab leaves the field instead of stepping through day, month and year.
    bool focusNextPrevChild(bool next) override;

  private:
    // The calendar is made only when it first drops down: making it costs
    // a good part of the program's start-up.
    QWidget* calendarPopup();
    bool calendarShown() const;
    QPointer<QWidget> watchedPopup_;
};

}  // namespace drevalon::toolkit
