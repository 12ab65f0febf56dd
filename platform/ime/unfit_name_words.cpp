// SPDX-License-Identifier: GPL-3.0-or-later
// Words the dictionary offers for a reading that is also a name, which the name box
// leaves out: a child picking a name should never meet them.
#include "platform/ime/unfit_name_words.h"

namespace kotopen {

std::string_view UnfitNameWordTable() {
    return R"(
じろう 痔瘻 耳漏
せいこ 精子
せいき 性器
じょうじ 情事
たいじ 胎児 胎仔
しんぞう 心臓
うみ 膿 膿み
はな 洟
えな 胞衣
じん 腎
そう 躁
かん 姦 奸 癇 疳
りん 淋 痳
しゅう 臭 醜
たん 痰
)";
}

}  // namespace kotopen
