#include "support/sample_archive.h"

namespace msbdump::testing {

std::vector<Message> sample_messages() {
  std::vector<Message> messages = {
      {1, 0, "Welcome to the harbour town."},
      {1, 1, "The ferry leaves at dawn.\nDon't be late!"},
      {1, 2, "He said \"wait\" and left C:\\saves behind."},
      {2, 0, ""},
      // UTF-8
      {10, 0, "\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF"},
      {10, 1,
       "Gr\xC3\xBC\xC3\x9F"
       "e aus M\xC3\xBC"
       "nchen\nBis bald"},
      // Shift_JIS: "hello, world"; "save? yes / no" over two lines
      {20, 0,
       "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x81\x41\x90\xA2\x8A\x45"},
      {20, 1,
       "\x83\x5A\x81\x5B\x83\x75\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48"
       "\x0A\x82\xCD\x82\xA2\x20\x2F\x20\x82\xA2\x82\xA2\x82\xA6"},
      // GB18030: "hello, world"; "continue the game"
      {30, 0, "\xC4\xE3\xBA\xC3\xA3\xAC\xCA\xC0\xBD\xE7"},
      {30, 1, "\xBC\xCC\xD0\xF8\xD3\xCE\xCF\xB7"},
      // Windows-1251 and Windows-1252
      {40, 0, "\xCF\xF0\xE8\xE2\xE5\xF2\x2C\x20\xEC\xE8\xF0"},
      {40, 1, "\x43\x61\x66\xE9\x20\x63\x72\xE8\x6D\x65"},
      {65535, 65535, "Last line of the first chapter."},
  };
  // A second chapter long enough to need a second block.
  for (std::uint16_t i = 0; i < 12; ++i) {
    messages.push_back(
        {100, i,
         "Chapter two, line " + std::to_string(i) + ": the tide is turning."});
  }
  return messages;
}

}  // namespace msbdump::testing
