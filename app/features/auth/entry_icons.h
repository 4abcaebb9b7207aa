/*
 * Gives names to code points in Unicode's private use area, where only the icon font decides what
 * a value looks like. Each fits a single UTF-16 unit, so one char16_t makes a complete
 * one-character string; text drawn in a font without these glyphs does not show the icons.
 */
#pragma once

/// Code points of the icon font's glyphs that the entry screens and the character screens use.
namespace entry_icons {
inline constexpr char16_t globe = 0xe894;
inline constexpr char16_t shield = 0xe32a;
inline constexpr char16_t atSign = 0xe0e6;
inline constexpr char16_t key = 0xe0da;
inline constexpr char16_t logIn = 0xe890;
inline constexpr char16_t personAdd = 0xe7fe;
inline constexpr char16_t badge = 0xe851;
inline constexpr char16_t deleteBin = 0xe872;
inline constexpr char16_t musicNote = 0xe405;
inline constexpr char16_t musicOff = 0xe440;
inline constexpr char16_t volume = 0xe050;
inline constexpr char16_t noConnection = 0xe648;
inline constexpr char16_t checkCircle = 0xe86c;
inline constexpr char16_t mailChecked = 0xe151;
inline constexpr char16_t lockOpen = 0xe898;
inline constexpr char16_t mail = 0xe158;
inline constexpr char16_t manageAccounts = 0xe8d3;
inline constexpr char16_t info = 0xe88e;
inline constexpr char16_t refresh = 0xe5d5;
inline constexpr char16_t person = 0xe7fd;
inline constexpr char16_t logOut = 0xe879;
inline constexpr char16_t add = 0xe145;
inline constexpr char16_t moreVert = 0xe5d4;
inline constexpr char16_t edit = 0xe3c9;
inline constexpr char16_t bolt = 0xe3e7;
inline constexpr char16_t update = 0xe923;
inline constexpr char16_t play = 0xe037;
inline constexpr char16_t pause = 0xe034;
inline constexpr char16_t run = 0xe566;
inline constexpr char16_t checkBox = 0xe834;
inline constexpr char16_t warning = 0xe002;
inline constexpr char16_t error = 0xe000;
inline constexpr char16_t check = 0xe5ca;
inline constexpr char16_t arrowBack = 0xe5c4;
inline constexpr char16_t arrowForward = 0xe5c8;
// This and the next constant have the same value as person, so the three draw the same glyph. Any
// visible difference has to come from elsewhere, such as a colour or a label, and one switch
// cannot have separate cases for them.
inline constexpr char16_t male = 0xe7fd;
inline constexpr char16_t female = 0xe7fd;
}  // namespace entry_icons
