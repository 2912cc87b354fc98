// A flat-sided command button that acts on a completed mouse click and never takes the focus,
// with its caption or picture placed the way the window's design places it.
#pragma once

#include <QToolButton>

namespace mesh::ui {

class SpeedButton final : public QToolButton {
    Q_OBJECT
public:
    // Where the caption (or the picture, when there is one) sits inside the button.
    enum class Placement {
        Centre,       // centred both ways
        Bottom,       // centred across, margin pixels above the bottom edge
        Left,         // margin pixels from the left edge, centred up and down
    };

    explicit SpeedButton(QWidget* parent = nullptr);

    void setPlacement(Placement placement, int margin);
    Placement placement() const { return placement_; }
    int margin() const { return margin_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Placement placement_ = Placement::Centre;
    int margin_ = 0;
};

} // namespace mesh::ui
