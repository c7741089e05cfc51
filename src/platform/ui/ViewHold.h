#pragma once
// Holding a window's picture: while a hold lasts, the widget shows the
// picture it showed when the hold began, whatever its contents go through
// meanwhile (a header block added to a sheet for a print and taken off
// again). Holds nest; the widget shows its contents again when the last one
// ends. A hidden widget is only counted.
class QWidget;

namespace platform::ui {

class ViewHold {
public:
    explicit ViewHold(QWidget* widget);
    ~ViewHold();
    ViewHold(const ViewHold&) = delete;
    ViewHold& operator=(const ViewHold&) = delete;

private:
    QWidget* m_widget;
};

} // namespace platform::ui
