// Any bytes through the .reg reader. Besides the sanitizers' findings, a value that does not
// come back with the same kind and bytes after the writer wrote it and the reader read it again
// is a finding too, and so is a crash of QUERY's formatting on the data read. Seeds: seeds/.

#include "bitmap/fuzz/FuzzCheck.h"
#include "regtool/RegFileReader.h"
#include "regtool/RegFileWriter.h"
#include "regtool/RegValueFormat.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace valtura::regtool;
  const TRegFile file = ParseRegFile({data, size});
  valtura::fuzz::Check(file.Status == TRegFileStatus::Ok || file.Entries.empty());

  TRegFileWriter writer(TRegFileFormat::Unicode);
  writer.Key("HKEY_CURRENT_USER\\Fuzz");
  std::vector<const TRegFileEntry*> values;
  for (const TRegFileEntry& entry : file.Entries) {
    if (entry.Kind != TRegFileEntry::TKind::Value)
      continue;
    (void)FormatData(entry.ValueKind, entry.Data);
    writer.Value({entry.Text, entry.ValueKind, entry.Data});
    values.push_back(&entry);
  }
  const TRegFile again = ParseRegFile(writer.Finish());
  valtura::fuzz::Check(again.Status == TRegFileStatus::Ok);
  valtura::fuzz::Check(again.Entries.size() == values.size() + 1);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const TRegFileEntry& read = again.Entries[i + 1];
    valtura::fuzz::Check(read.Kind == TRegFileEntry::TKind::Value);
    valtura::fuzz::Check(read.Text == values[i]->Text);
    valtura::fuzz::Check(read.ValueKind == values[i]->ValueKind);
    valtura::fuzz::Check(read.Data == values[i]->Data);
  }
  return 0;
}
