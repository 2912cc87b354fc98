// Painting of the speed button: the style's button face, then the content at its designed place.
#include "ui/speed_button.h"

#include <QIcon>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace mesh::ui {

SpeedButton::SpeedButton(QWidget* parent) : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

void SpeedButton::setPlacement(Placement placement, int margin)
{
    placement_ = placement;
    margin_ = margin;
    update();
}

void SpeedButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // The style draws the face only; the content goes where the design puts it, which no
    // style offers for tool buttons.
    option.text.clear();
    option.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    // Inside the one-pixel bevel; a pressed button shows its content one pixel down and right.
    QRect area = rect().adjusted(1, 1, -1, -1);
    if (isDown() || isChecked())
        area.translate(1, 1);

    const bool picture = !icon().isNull();
    const QSize content = picture ? iconSize() : fontMetrics().size(Qt::TextSingleLine, text());
    QRect target(QPoint(0, 0), content);
    switch (placement_) {
    case Placement::Centre:
        target.moveCenter(area.center());
        break;
    case Placement::Bottom:
        target.moveCenter(area.center());
        target.moveBottom(area.bottom() - margin_);
        break;
    case Placement::Left:
        target.moveCenter(area.center());
        target.moveLeft(area.left() + margin_);
        break;
    }

    if (picture) {
        const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
        painter.drawPixmap(target.topLeft(), icon().pixmap(content, devicePixelRatio(), mode));
    } else {
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        painter.drawText(target, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }
}

} // namespace mesh::ui
