#include "date_pick.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLocale>

#include "enter_key.h"

namespace drevalon::toolkit {
namespace {

// The user's short date format, but with the whole year: a two-digit year
// cannot tell 1899 from 1999, and the year decides whether a loan date is
// accepted.
QString shortDateFormat() {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    if (!format.contains(QLatin1String("yyyy"))) format.replace("yy", "yyyy");
    return format;
}

// F4 and Alt+Down drop the calendar down, as date fields on the desktop do;
// Qt's own field opens it only by mouse.
bool isCalendarKey(const QKeyEvent& event) {
    return (event.key() == Qt::Key_F4 && event.modifiers() == Qt::NoModifier) ||
           (event.key() == Qt::Key_Down && event.modifiers() == Qt::AltModifier);
}

}  // namespace

DatePick::DatePick(QWidget* parent) : QDateEdit(QDate::currentDate(), parent) {
    setDisplayFormat(shortDateFormat());
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setCalendarPopup(true);
    connect(this, &QDateEdit::dateChanged, this, [this] {
        // A date picked in the calendar counts once, when the calendar closes.
        if (!calendarShown()) emit changed();
    });
}

QWidget* DatePick::calendarPopup() {
    if (watchedPopup_ == nullptr) {
        watchedPopup_ = calendarWidget()->window();
        watchedPopup_->installEventFilter(this);
    }
    return watchedPopup_;
}

bool DatePick::calendarShown() const {
    return watchedPopup_ != nullptr && watchedPopup_->isVisible();
}

void DatePick::mousePressEvent(QMouseEvent* event) {
    // A click on the arrow makes the calendar and shows it: watch it from
    // then on, so that its close is seen.
    QDateEdit::mousePressEvent(event);
    if (watchedPopup_ == nullptr && findChild<QCalendarWidget*>() != nullptr) calendarPopup();
}

Date DatePick::value() const {
    const QDate shown = date();
    return {shown.year(), shown.month(), shown.day()};
}

bool DatePick::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedPopup_ && event->type() == QEvent::Hide) emit changed();
    return QDateEdit::eventFilter(watched, event);
}

void DatePick::keyPressEvent(QKeyEvent* event) {
    if (movesFocusOn(*event)) {
        QWidget::focusNextPrevChild(true);
        return;
    }
    if (isCalendarKey(*event)) {
        calendarWidget()->setSelectedDate(date());
        calendarPopup()->move(mapToGlobal(QPoint(0, height())));
        calendarPopup()->show();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

bool DatePick::focusNextPrevChild(bool next) {
    return QWidget::focusNextPrevChild(next);
}

}  // namespace drevalon::toolkit
