#pragma once
// A shape box: a round lamp drawn in its fill colour (link state, warnings).
#include <QColor>
#include <QWidget>

namespace ui {

class LampWidget : public QWidget {
public:
    explicit LampWidget(QWidget* parent) : QWidget(parent) {}
    void set_fill(const QColor& colour);
    const QColor& fill() const { return fill_; }
    QSize sizeHint() const override { return {12, 12}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_ = Qt::white;
};

}  // namespace ui
