#include "tools/unzip/listing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/format/dos_date_time.h"
#include "engine/format/zip_constants.h"

namespace tolmera::unzip {

namespace {

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::u16string PadLeft(const std::u16string& text, size_t width) {
  return text.size() >= width ? text : std::u16string(width - text.size(), u' ') + text;
}

std::u16string PadRight(const std::u16string& text, size_t width) {
  return text.size() >= width ? text : text + std::u16string(width - text.size(), u' ');
}

std::u16string Number(uint64_t value) { return Ascii(std::to_string(value)); }

// Packed against unpacked size in whole percent; a stored or encrypted entry
// that grew shows a negative ratio, an empty one 0%.
std::u16string Ratio(uint64_t packed, uint64_t unpacked) {
  if (unpacked == 0) return u"0%";
  const double saved = (1.0 - static_cast<double>(packed) / static_cast<double>(unpacked)) * 100.0;
  return Ascii(std::to_string(static_cast<long long>(std::lround(saved))) + "%");
}

std::u16string DateTime(uint16_t dosDate, uint16_t dosTime, bool seconds) {
  const auto moment = engine::DecodeDosDateTime(dosDate, dosTime);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", moment.Year, moment.Month, moment.Day, moment.Hour,
                moment.Minute);
  std::string result = text;
  if (seconds) {
    std::snprintf(text, sizeof text, ":%02d", moment.Second);
    result += text;
  }
  return Ascii(result);
}

std::u16string Crc(uint32_t crc) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", crc);
  return Ascii(text);
}

std::u16string Attributes(uint32_t external) {
  std::u16string text = u"-----";
  if (external & 0x10) text[0] = u'd';
  if (external & 0x20) text[1] = u'a';
  if (external & 0x02) text[2] = u'h';
  if (external & 0x04) text[3] = u's';
  if (external & 0x01) text[4] = u'r';
  return text;
}

std::u16string Encryption(const engine::TDirItem& item) {
  if ((item.CentralHeader.Flags & engine::kFlagEncrypted) == 0) return u"-";
  switch (item.Cipher) {
    case engine::caAES_128: return u"AES128";
    case engine::caAES_192: return u"AES192";
    case engine::caAES_256: return u"AES256";
    default: return u"PKZIP";
  }
}

std::u16string EntryCount(size_t count) { return Number(count) + (count == 1 ? u" file" : u" files"); }

// One table: columns of fixed width, the name last and unpadded.
class Table {
 public:
  struct Column {
    const char16_t* title;
    size_t width;
    bool alignLeft;
  };
  explicit Table(std::vector<Column> columns) : columns_(std::move(columns)) {}

  // A row: one cell per column, then the name.
  std::u16string Row(const std::vector<std::u16string>& cells, const std::u16string& name) const {
    std::u16string line;
    for (size_t i = 0; i < columns_.size(); ++i) {
      const auto& column = columns_[i];
      line += column.alignLeft ? PadRight(cells[i], column.width) : PadLeft(cells[i], column.width);
      line += u"  ";
    }
    line += name;
    while (!line.empty() && line.back() == u' ') line.pop_back();
    return line + u"\n";
  }
  std::u16string Titles() const {
    std::vector<std::u16string> cells;
    for (const auto& column : columns_) cells.emplace_back(column.title);
    return Row(cells, u"Name");
  }
  // Dashes under the columns named in `ruled` (all when empty) and under the name.
  std::u16string Rule(const std::vector<size_t>& ruled, size_t nameWidth) const {
    std::vector<std::u16string> cells;
    for (size_t i = 0; i < columns_.size(); ++i) {
      const bool dashes = ruled.empty() || std::find(ruled.begin(), ruled.end(), i) != ruled.end();
      cells.push_back(dashes ? std::u16string(columns_[i].width, u'-') : u"");
    }
    return Row(cells, std::u16string(nameWidth, u'-'));
  }
  size_t Size() const { return columns_.size(); }

 private:
  std::vector<Column> columns_;
};

}  // namespace

std::u16string MethodName(uint16_t method, uint16_t flags) {
  switch (method) {
    case engine::kMethodStored: return u"Stored";
    case engine::kMethodDeflated: {
      static constexpr char16_t kLevels[] = u"NXFS";
      return std::u16string(u"Defl:") + kLevels[(flags >> 1) & 3];
    }
    case engine::kMethodDeflate64: return u"Defl64";
    case 12: return u"BZip2";
    case 14: return u"LZMA";
    case 93: return u"Zstd";
    case 95: return u"XZ";
    case 98: return u"PPMd";
    default: return u"Unk:" + Number(method);
  }
}

std::u16string FormatListing(const engine::TZFDirArray& catalogue, const std::vector<int32_t>& indices,
                             bool verbose) {
  uint64_t totalUnpacked = 0;
  uint64_t totalPacked = 0;
  for (const int32_t i : indices) {
    totalUnpacked += engine::EntryUncompressedSize(catalogue.ItemAt(i));
    totalPacked += engine::EntryCompressedSize(catalogue.ItemAt(i));
  }
  // Size columns grow with the largest number they show (ZIP64 sizes).
  const size_t lengthWidth = std::max<size_t>(9, Number(totalUnpacked).size());
  const size_t sizeWidth = std::max<size_t>(9, Number(totalPacked).size());

  std::u16string text;
  if (!verbose) {
    const Table table({{u"Length", lengthWidth, false}, {u"Date", 10, true}, {u"Time", 5, true}});
    text += table.Titles() + table.Rule({}, 4);
    for (const int32_t i : indices) {
      const auto& item = catalogue.ItemAt(i);
      const auto& header = item.CentralHeader;
      const auto when = DateTime(header.DosDate, header.DosTime, false);
      text += table.Row({Number(engine::EntryUncompressedSize(item)), when.substr(0, 10), when.substr(11)},
                        item.EntryName);
    }
    text += table.Rule({0}, 7) + table.Row({Number(totalUnpacked), u"", u""}, EntryCount(indices.size()));
    return text;
  }

  const Table table({{u"Length", lengthWidth, false},
                     {u"Method", 7, true},
                     {u"Size", sizeWidth, false},
                     {u"Cmpr", 4, false},
                     {u"Date", 10, true},
                     {u"Time", 8, true},
                     {u"CRC-32", 8, true},
                     {u"Attr", 5, true},
                     {u"Crypt", 6, true}});
  text += table.Titles() + table.Rule({}, 4);
  for (const int32_t i : indices) {
    const auto& item = catalogue.ItemAt(i);
    const auto& header = item.CentralHeader;
    const uint64_t unpacked = engine::EntryUncompressedSize(item);
    const uint64_t packed = engine::EntryCompressedSize(item);
    const auto when = DateTime(header.DosDate, header.DosTime, true);
    text += table.Row({Number(unpacked), MethodName(item.WorkingMethod, header.Flags), Number(packed),
                       Ratio(packed, unpacked), when.substr(0, 10), when.substr(11), Crc(header.Crc32),
                       Attributes(header.ExternalAttributes), Encryption(item)},
                      item.EntryName);
  }
  text += table.Rule({0, 2, 3}, 7) + table.Row({Number(totalUnpacked), u"", Number(totalPacked),
                                                 Ratio(totalPacked, totalUnpacked), u"", u"", u"", u"", u""},
                                                EntryCount(indices.size()));
  return text;
}

}  // namespace tolmera::unzip
