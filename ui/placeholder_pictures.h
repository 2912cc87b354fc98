// Stand-in pictures for the picture buttons, drawn in code until the real artwork exists.
#pragma once

#include <QSize>

namespace mesh::ui {

class SpeedButton;

enum class Picture {
    Import, // the desktop-map import button: 91 × 24
    KeyIn,  // a keyboard: 16 × 16
    Clear,  // a blank sheet: 16 × 16
    Help,   // a closed book with a question mark: 20 × 20
    Quit,   // a door with an arrow leaving it: 20 × 20
};

QSize pictureSize(Picture picture);
// Gives the button its picture at the picture's own size.
void setPlaceholderPicture(SpeedButton& button, Picture picture);

} // namespace mesh::ui
