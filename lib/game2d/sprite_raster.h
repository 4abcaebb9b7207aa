#pragma once

#include <QPainter>

#include "game2d/blend_mode.h"

namespace game2d {

class DeferredDraws;
class SpriteBatch;

/// Draws a batch straight into the pixels of the painter's image, sprite by sprite in order: each
/// pixel whose centre falls in a sprite is sampled bilinearly from its source (reduced when drawn
/// small), multiplied by the tint and the opacity, and blended over (Normal) or added to (Additive)
/// the image, as the OpenGL backend does. One pass per pixel, with no tinted copy of any source and no
/// painter state change per sprite. Returns false, having drawn nothing, where it does not apply
/// (another device or pixel format, another blend mode, a clip that is not a set of upright rectangles
/// or a source not on whole pixels); the caller then draws through the painter.
bool drawBatchIntoImage(QPainter& painter, const SpriteBatch& batch, BlendMode mode, double opacity);

/// Whether drawBatchIntoImage draws this batch faster than the painter would: always for added light;
/// for plain sprites only a large batch with turned ones (the painter blits upright images faster).
/// A large batch is drawn in bands of rows side by side.
bool drawsFasterIntoImage(const QPainter& painter, const SpriteBatch& batch, BlendMode mode);

/// Draws a large batch of untinted sprites in normal blending as the painter's own blits, in bands of rows
/// side by side: the same pixels as the painter drawing them one by one. Unscaled, unturned sprites are
/// blended directly (see blitImageOver), the others by a painter of each band's own clipped to its rows.
/// Returns false, having drawn nothing, where it does not apply (another device or pixel format, a tint, a
/// clip that is not one rectangle, a small batch); the caller then draws through the painter.
bool blitBatchInBands(QPainter& painter, const SpriteBatch& batch, double opacity);
/// The same drawing as blitBatchInBands, held back in `held` to be drawn with what is held around it.
bool holdBatchInBands(const QPainter& painter, const SpriteBatch& batch, double opacity, DeferredDraws& held);

/// drawBatchIntoImage takes two shortcuts that change no pixel: it fills whole runs of eight pixels at once
/// where the processor can (chosen at run time), and it narrows each row of a sprite to where the
/// source's painted texels may be sampled. Off, it samples every pixel of each sprite's bounds one at a
/// time, to compare.
void setSpriteFillShortcuts(bool on);

}  // namespace game2d
