#pragma once

namespace ringcore::assets {

// The faces compiled into the program, each a subset of a Noto CJK face (SIL Open Font
// License) with every character of the program's own texts, under a family name of its
// own: the half-width-Latin monospaced Sans for all text, the Song (serif) face for the
// banner. Characters beyond them fall back to the system's fonts.
inline constexpr const char* kSansFamily = RINGCORE_SANS_FAMILY;
inline constexpr const char* kSongFamily = RINGCORE_SONG_FAMILY;

// Makes both faces known to Qt; once, after the application object exists and before
// any text is laid out. Whether both were taken.
bool AddApplicationFonts();

}  // namespace ringcore::assets
