/*
 * Generates the deterministic block sets that the benchmarks list, one generator per shape. Most
 * generators build messages from fixed phrase tables, drawing from an mt19937 with a fixed seed,
 * and pass them to testing::pack_messages and testing::make_block. The amplified shape instead
 * lays out raw records with make_raw_block. make_shape_blocks maps a shape name to its generator,
 * and shapes() gives each shape's block count in the full-size archive.
 */
#include "shapes.h"

#include <algorithm>
#include <random>
#include <stdexcept>

namespace msbdump::bench {
namespace {

using testing::BlockBytes;
using testing::Message;
using testing::RawRecord;

// Pieces of text in the encodings people store in archives.
const std::vector<std::string>& text_pieces() {
  // Built once on first use. The pieces are raw bytes in mixed encodings, because the listing
  // copies text bytes unchanged.
  static const std::vector<std::string> pieces = {
      "The ferry leaves at dawn. ",
      "Don't be late! ",
      "Save your game? ",
      "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF",  // UTF-8
      "\xE4\xB8\x96\xE7\x95\x8C",                                      // UTF-8
      "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD",  // Shift_JIS
      "\xC4\xE3\xBA\xC3\xCA\xC0\xBD\xE7",          // GB18030
      "\xCF\xF0\xE8\xE2\xE5\xF2 ",                 // Windows-1251
      "Gr\xC3\xBC\xC3\x9F"
      "e ",  // UTF-8
  };
  return pieces;
}

// Works in rounds of 64 messages, packing each round and keeping blocks only until count is
// reached, so the surplus from the last round is dropped. Ids run on across rounds: id 250 gives
// the numbers 2 and 50.
std::vector<BlockBytes> realistic(std::size_t count) {
  std::mt19937 random(1);
  std::vector<Message> messages;
  std::vector<BlockBytes> blocks;
  std::uint16_t id = 0;
  while (blocks.size() < count) {
    // Enough messages for a few more blocks at a time.
    messages.clear();
    for (int i = 0; i < 64; ++i) {
      // random() % 191 is 0 to 190, so lengths run from 10 to 200.
      const std::size_t length = 10 + random() % 191;
      std::string text;
      while (text.size() < length) {
        text += text_pieces()[random() % text_pieces().size()];
        // About one piece in 16 is followed by a line feed, which the listing must escape.
        if (random() % 16 == 0) text += '\n';
      }
      // Pieces are appended until the text is at least length bytes, then it is cut to exactly
      // length. The cut may split a multi-byte sequence, which the listing copies as it is.
      text.resize(length);
      messages.push_back({static_cast<std::uint16_t>(id / 100),
                          static_cast<std::uint16_t>(id % 100), text});
      ++id;
    }
    for (const auto& block : testing::pack_messages(messages)) {
      if (blocks.size() < count) blocks.push_back(testing::make_block(block));
    }
  }
  return blocks;
}

// Short user-interface messages as translators leave them: mostly
// multi-byte UTF-8, a few with line breaks.
const std::vector<std::string>& ui_phrases() {
  static const std::vector<std::string> phrases = {
      "OK",
      "Abbrechen",
      "Speichern unter\xE2\x80\xA6",
      "Datei konnte nicht ge\xC3\xB6"
      "ffnet werden.",
      "Voulez-vous vraiment quitter\xC2\xA0?",
      "Param\xC3\xA8tres",
      "Partie sauvegard\xC3\xA9"
      "e.",
      "\xD0\x9E\xD1\x82\xD0\xBC\xD0\xB5\xD0\xBD\xD0\xB0",  // Отмена
      "\xD0\x9D\xD0\xB0\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xB9"
      "\xD0\xBA\xD0\xB8 \xD0\xB7\xD0\xB2\xD1\x83\xD0\xBA\xD0\xB0",
      "\xE4\xBF\x9D\xE5\xAD\x98\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x99"
      "\xE3\x81\x8B\xEF\xBC\x9F",  // 保存しますか？
      "\xE3\x83\xAD\xE3\x83\xBC\xE3\x83\x89\xE4\xB8\xAD",  // ロード中
      "\xE8\xAE\xBE\xE7\xBD\xAE",                          // 设置
      "\xE7\xA1\xAE\xE5\xAE\x9A\xE8\xA6\x81\xE9\x80\x80\xE5\x87\xBA"
      "\xE5\x90\x97\xEF\xBC\x9F",  // 确定要退出吗？
      "\xC2\xBF"
      "Deseas continuar?",
      "Nie mo\xC5\xBCna zapisa\xC4\x87 pliku.",
      "\xCE\xA1\xCF\x85\xCE\xB8\xCE\xBC\xCE\xAF\xCF\x83\xCE\xB5\xCE"
      "\xB9\xCF\x82",  // Ρυθμίσεις
      "Press any key to continue",
      "You have no free slots left.",
      "Level %d",
      "%s joined the game",
  };
  return phrases;
}

// Uses the same round scheme as realistic, but with seed 3, phrases in place of pieces, and ids
// split by 500.
std::vector<BlockBytes> short_texts(std::size_t count) {
  std::mt19937 random(3);
  std::vector<BlockBytes> blocks;
  std::uint16_t id = 0;
  while (blocks.size() < count) {
    std::vector<Message> messages;
    for (int i = 0; i < 64; ++i) {
      // One phrase most often, up to eight now and then; joined by a space
      // or, in one join of eight, a line break.
      const auto roll = random() % 10;
      // Rolls 0 to 4 give 1 phrase and rolls 5 to 7 give 2. Roll 8 gives 3 + 8 % 6 = 5 and roll 9
      // gives 3 + 9 % 6 = 6.
      const std::size_t phrases = roll < 5 ? 1 : roll < 8 ? 2 : 3 + roll % 6;
      std::string text;
      for (std::size_t p = 0; p < phrases; ++p) {
        // Each join is a line feed one time in eight and a space otherwise.
        if (p > 0) text += random() % 8 == 0 ? "\n" : " ";
        text += ui_phrases()[random() % ui_phrases().size()];
      }
      // Caps the text at 200 bytes, even if that cuts a character.
      text.resize(std::min<std::size_t>(text.size(), 200));
      messages.push_back({static_cast<std::uint16_t>(id / 500),
                          static_cast<std::uint16_t>(id % 500), text});
      ++id;
    }
    for (const auto& block : testing::pack_messages(messages)) {
      if (blocks.size() < count) blocks.push_back(testing::make_block(block));
    }
  }
  return blocks;
}

// Each block holds kMaxEntriesPerBlock empty texts. The second number k * 773 stays within 16 bits
// for the largest k, 83, which gives 64159.
std::vector<BlockBytes> dense(std::size_t count) {
  std::vector<BlockBytes> blocks;
  for (std::size_t b = 0; b < count; ++b) {
    std::vector<Message> messages;
    for (std::size_t k = 0; k < kMaxEntriesPerBlock; ++k) {
      messages.push_back({static_cast<std::uint16_t>(b),
                          static_cast<std::uint16_t>(k * 773), ""});
    }
    blocks.push_back(testing::make_block(messages));
  }
  return blocks;
}

std::vector<BlockBytes> escapes(std::size_t count) {
  std::mt19937 random(2);
  std::vector<BlockBytes> blocks;
  for (std::size_t b = 0; b < count; ++b) {
    // Starts as 490 line feeds. Each byte then either stays a line feed, becomes printable ASCII
    // 0x20 to 0x7E (' ' + 0..94), or becomes a byte 0x80 to 0xFF, each with chance one third.
    std::string text(490, '\n');
    for (char& c : text) {
      const auto pick = random() % 3;
      if (pick == 1) c = static_cast<char>(' ' + random() % 95);
      if (pick == 2) c = static_cast<char>(0x80 + random() % 128);
    }
    blocks.push_back(
        testing::make_block({{static_cast<std::uint16_t>(b), 1, text}}));
  }
  return blocks;
}

std::vector<BlockBytes> amplified(std::size_t count) {
  // Entry k runs from offset(k) to offset(k + 1): 0, 512, 0, 512, ... makes
  // every even entry the whole block and every odd one empty. 84 records
  // and the end record fill the block, so the 42 whole-block texts are the
  // records' own bytes.
  std::vector<RawRecord> records;
  // The loop runs up to and including kMaxEntriesPerBlock, making 85 records; the last one is the
  // end record.
  for (std::size_t k = 0; k <= kMaxEntriesPerBlock; ++k) {
    records.push_back(
        {static_cast<std::uint16_t>(k), 2,
         static_cast<std::uint16_t>(k % 2 == 0 ? 0 : kBlockSize)});
  }
  // One block is built and copied count times.
  const BlockBytes block =
      testing::make_raw_block(kMaxEntriesPerBlock, records);
  return std::vector<BlockBytes>(count, block);
}

}  // namespace

const std::vector<Shape>& shapes() {
  // The amplified archive is the only one with fewer than 65535 blocks.
  static const std::vector<Shape> all = {{"short", 65535},
                                         {"realistic", 65535},
                                         {"dense", 65535},
                                         {"escapes", 65535},
                                         {"amplified", 2048}};
  return all;
}

std::vector<BlockBytes> make_shape_blocks(const std::string& name,
                                          std::size_t blocks) {
  if (name == "short") return short_texts(blocks);
  if (name == "realistic") return realistic(blocks);
  if (name == "dense") return dense(blocks);
  if (name == "escapes") return escapes(blocks);
  if (name == "amplified") return amplified(blocks);
  // Any other name throws; make_shapes reports the exception and exits with 1.
  throw std::invalid_argument("unknown shape " + name);
}

}  // namespace msbdump::bench
