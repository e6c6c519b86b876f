#pragma once
// The automatic placement of controls that have no place in their window definition: rows from left
// to right inside the container, wrapping to a new row when one is full. Controls with a place are
// not in this layout and stay where they are put.
#include <QLayout>
#include <QList>

namespace ui {

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* container);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in rect (or only measures, when place is false); returns the height used.
    int arrange(const QRect& rect, bool place) const;
    QList<QLayoutItem*> items_;
};

}  // namespace ui
