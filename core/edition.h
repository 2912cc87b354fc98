// Which of the two tools the engine serves: the only places its algorithm differs branch on it.
#pragma once

namespace mesh {

enum class Edition {
    Nordaq, // web-map import; the elevation code is the extension; unticking 標高 unticks 拡張区画
    Velmor, // desktop-map import; the extension carries the datum mark "N" for the Tokyo datum
};

} // namespace mesh
