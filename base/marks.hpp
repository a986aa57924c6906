// The two drawing routines every plot control shares: data marks of 256 types centred on a
// pixel, and the bevelled frames of the TFrameStyle styles. Both draw with the canvas's own pen
// and the platform's pixel rules (a line covers its start but not its end; boxes exclude their
// right and bottom edges).
#pragma once

#include <cstdint>

#include "base/zylbase.hpp"
#include "platform/canvas.hpp"

namespace zyl {

// Draws mark Type centred on (x, y) in the pen colour. Types 0..51 are shapes (pixel patterns,
// lines, rectangles, ellipses, triangles); the brush colour is restored afterwards and outline
// shapes leave the brush style solid. Types 52..255 are characters of the canvas font (200..209
// the digits "0".."9"), written centred with a clear brush; the font colour becomes the pen
// colour. On a printer canvas the pixel-pattern types are drawn with lines so that they scale
// with the pen.
void PaintMark(TCanvas& Canvas, std::uint8_t Type, int x, int y);

// Draws the frame of Style (its value taken modulo 128; values above fsEngraved draw nothing)
// whose outer corner pixels are (Left, Top) and (Right, Bottom). fsSimple is a 1-pixel outline
// in SimpleColor; the bevel styles draw two rings from the four bevel colours. The pen colour is
// left at the last colour used.
void PaintFrame3D(TCanvas& Canvas, TFrameStyle Style, int Left, int Top, int Right, int Bottom,
                  TColor Highlight, TColor Light, TColor Shadow, TColor DarkShadow, TColor SimpleColor);

}  // namespace zyl
