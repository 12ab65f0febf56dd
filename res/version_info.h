/*
 * Supplies the program's version, names, language and code page as compile-time constants; they
 * are inline, so including the header in several source files still gives one definition of each.
 */
#pragma once
// The version block.

namespace kotopen::version {

inline constexpr const char* kFileVersion = "1, 0, 0, 1";
inline constexpr const char* kProductVersion = "1, 0, 0, 1";
inline constexpr unsigned kLanguage = 0x0411;
inline constexpr unsigned kCodePage = 0x04b0;
inline constexpr const char* kInternalName = "Kotopen";
inline constexpr const char* kOriginalFilename = "Kotopen.EXE";
inline constexpr const char* kProductName = "Kotopen ｱﾌﾟﾘｹｰｼｮﾝ";
inline constexpr const char* kFileDescription = "Kotopen MFC ｱﾌﾟﾘｹｰｼｮﾝ";
inline constexpr const char* kCompanyName = "";
inline constexpr const char* kLegalTrademarks = "";

}  // namespace kotopen::version
