// SPDX-License-Identifier: GPL-3.0-or-later
// The word sets' questions in kanji or katakana with their readings. The input method is
// given them, so that each question is the first candidate of its reading.
#include "lesson/question_readings.h"

#include <algorithm>

#include "platform/core/encoding.h"

namespace kotopen {

std::string_view QuestionReadingTable() {
    return R"(
テレビ てれび
ラジカセ らじかせ
ホームこたつ ほーむこたつ
パソコン ぱそこん
ビデオデッキ びでおでっき
ストーブ すとーぶ
ラーメン らーめん
アメリカ あめりか
ケーキ けーき
コロッケ ころっけ
ガラス がらす
ラッパ らっぱ
ペリカン ぺりかん
ペンギン ぺんぎん
ハンバーグ はんばーぐ
コップ こっぷ
ヨーグルト よーぐると
パイナップル ぱいなっぷる
メロン めろん
プリンター ぷりんたー
山の上 やまのうえ
川の中 かわのなか
南 みなみ
黄色 きいろ
学校 がっこう
作文 さくぶん
ノート のーと
日本 にほん
十円 じゅうえん
北風 きたかぜ
お年玉 おとしだま
国語 こくご
図工 ずこう
心 こころ
出る でる
色 いろ
光る ひかる
朝日 あさひ
広い ひろい
行く いく
ディスコ でぃすこ
ジェット じぇっと
デュエット でゅえっと
ティッシュ てぃっしゅ
カーネーション かーねーしょん
ファックス ふぁっくす
ソファー そふぁー
キッチン きっちん
チョコレート ちょこれーと
キャラメル きゃらめる
シュークリーム しゅーくりーむ
チャック ちゃっく
モーターボート もーたーぼーと
サイクリング さいくりんぐ
フェリー ふぇりー
ピョンピョン ぴょんぴょん
チューリップ ちゅーりっぷ
ギャル ぎゃる
ディスク でぃすく
リュックサック りゅっくさっく
八百円 はっぴゃくえん
算数 さんすう
茶色 ちゃいろ
小女 しょうじょ
本を読む ほんをよむ
考える かんがえる
今週 こんしゅう
月曜日 げつようび
朝食 ちょうしょく
元気 げんき
買いに行く かいにいく
友人 ゆうじん
電車 でんしゃ
親子 おやこ
広い海 ひろいうみ
岩山 いわやま
社会 しゃかい
楽しい たのしい
字を書く じをかく
時間 じかん
)";
}

std::vector<WordReading> QuestionWords() {
    std::vector<WordReading> words;
    std::string_view table = QuestionReadingTable();
    while (!table.empty()) {
        const size_t end = std::min(table.find('\n'), table.size());
        const std::string_view line = table.substr(0, end);
        table.remove_prefix(std::min(end + 1, table.size()));
        const size_t space = line.find(' ');
        if (space == std::string_view::npos) continue;
        words.push_back({Sjis(line.substr(0, space)), Sjis(line.substr(space + 1))});
    }
    return words;
}

}  // namespace kotopen
