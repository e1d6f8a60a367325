// The two tables a database editor exports, as anyone may have written or
// cut them, and the code page id.txt is written in: tarvex-cli players.
//
// Input: one byte choosing the code page, then the players table and the
// names table as chunks (fuzz_support.h).
#include <algorithm>

#include "fuzz/fixtures.h"
#include "fuzz/fuzz_support.h"
#include "players/code_pages.h"
#include "players/player_list.h"
#include "players/player_table_import.h"

using namespace tarvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  constexpr unsigned kPages[] = {1252, 1250, 1251, 1253, 1254, 1257, 1258, 65001, 936, 437};
  const unsigned codePage = kPages[data[0] % std::size(kPages)];
  std::vector<Bytes> chunks = fuzz::SplitChunks(ByteSpan(data + 1, size - 1), 2);
  if (chunks.size() < 2) return 0;

  MemoryFileSystem fs;
  const std::string players = fuzz::kToolFolder + "\\players.txt", names = fuzz::kToolFolder + "\\names.txt";
  const std::string out = fuzz::kToolFolder + "\\id.txt";
  fs.Put(players, chunks[0]);
  fs.Put(names, chunks[1]);
  fs.PutText(out, "old,1,2\r\n");
  const PlayerTableColumns columns;

  auto built = BuildPlayerList(fs, players, names, columns, codePage);
  auto written = WritePlayerList(fs, players, names, out, columns, codePage);
  // The same exports give the same answer twice.
  FUZZ_CHECK(built.ok() == written.ok());
  // Nothing but id.txt is ever written, and only whole: the list, or the
  // old file when the build failed; no temporary file stays.
  FUZZ_CHECK(!fs.Exists(out + ".new"));
  if (!written) {
    FUZZ_CHECK(fs.GetText(out) == "old,1,2\r\n");
    FUZZ_CHECK(!written.error().message.empty());
    return 0;
  }
  FUZZ_CHECK(built->text == written->text && built->players == written->players);
  FUZZ_CHECK(fs.GetText(out) == written->text);
  // One line a player, "name,boot,player id", CR LF each; the name holds no
  // comma and no line end, boot and id are whole numbers.
  const std::vector<std::string> lines = SplitPlayerLines(written->text);
  FUZZ_CHECK(written->players >= 0 && lines.size() <= static_cast<std::size_t>(written->players));
  for (const std::string& line : lines) {
    FUZZ_CHECK(std::count(line.begin(), line.end(), ',') == 2);
    FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
    const PlayerFields fields = SplitPlayerLine(line);
    FUZZ_CHECK(fields.fieldCount == 3);
    for (const std::string* number : {&fields.bootId, &fields.playerId}) {
      FUZZ_CHECK(!number->empty());
      for (std::size_t i = 0; i < number->size(); ++i)
        FUZZ_CHECK(((*number)[i] >= '0' && (*number)[i] <= '9') || (i == 0 && (*number)[i] == '-'));
    }
  }
  FUZZ_CHECK(written->text.empty() || written->text.ends_with("\r\n"));
  return 0;
}
