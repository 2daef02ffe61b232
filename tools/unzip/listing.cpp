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

// A table whose last column, the name, is left unpadded. Columns take the
// width of their widest cell, at least their minimum.
class Table {
 public:
  struct Column {
    const char16_t* title;
    size_t minimumWidth;
    bool alignLeft;
    bool ruledAboveTotals;  // the totals line shows a value here
  };
  explicit Table(std::vector<Column> columns) : columns_(std::move(columns)) {}

  void AddRow(std::vector<std::u16string> cells, std::u16string name) {
    rows_.push_back({std::move(cells), std::move(name)});
  }

  // Titles, a rule, the rows, a rule over the totals, and `totals`.
  std::u16string Render(const std::vector<std::u16string>& totals, const std::u16string& totalName) const {
    std::vector<size_t> widths;
    for (size_t i = 0; i < columns_.size(); ++i) {
      size_t width = std::max(columns_[i].minimumWidth, std::u16string_view(columns_[i].title).size());
      for (const auto& row : rows_) width = std::max(width, row.cells[i].size());
      widths.push_back(std::max(width, totals[i].size()));
    }
    std::vector<std::u16string> titles, rule, totalsRule;
    for (size_t i = 0; i < columns_.size(); ++i) {
      titles.emplace_back(columns_[i].title);
      rule.emplace_back(widths[i], u'-');
      totalsRule.push_back(columns_[i].ruledAboveTotals ? rule.back() : u"");
    }
    std::u16string text = Line(widths, titles, u"Name") + Line(widths, rule, u"----");
    for (const auto& row : rows_) text += Line(widths, row.cells, row.name);
    return text + Line(widths, totalsRule, u"-------") + Line(widths, totals, totalName);
  }

 private:
  struct Row {
    std::vector<std::u16string> cells;
    std::u16string name;
  };

  std::u16string Line(const std::vector<size_t>& widths, const std::vector<std::u16string>& cells,
                      const std::u16string& name) const {
    std::u16string line;
    for (size_t i = 0; i < columns_.size(); ++i) {
      line += columns_[i].alignLeft ? PadRight(cells[i], widths[i]) : PadLeft(cells[i], widths[i]);
      line += u"  ";
    }
    return line + name + u"\n";
  }

  std::vector<Column> columns_;
  std::vector<Row> rows_;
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
  const std::u16string count = EntryCount(indices.size());

  if (!verbose) {
    Table table({{u"Length", 9, false, true}, {u"Date", 10, true, false}, {u"Time", 5, true, false}});
    for (const int32_t i : indices) {
      const auto& item = catalogue.ItemAt(i);
      const auto when = DateTime(item.CentralHeader.DosDate, item.CentralHeader.DosTime, false);
      table.AddRow({Number(engine::EntryUncompressedSize(item)), when.substr(0, 10), when.substr(11)},
                   item.EntryName);
    }
    return table.Render({Number(totalUnpacked), u"", u""}, count);
  }

  Table table({{u"Length", 9, false, true},
               {u"Method", 7, true, false},
               {u"Size", 9, false, true},
               {u"Cmpr", 4, false, true},
               {u"Date", 10, true, false},
               {u"Time", 8, true, false},
               {u"CRC-32", 8, true, false},
               {u"Attr", 5, true, false},
               {u"Crypt", 6, true, false}});
  for (const int32_t i : indices) {
    const auto& item = catalogue.ItemAt(i);
    const auto& header = item.CentralHeader;
    const uint64_t unpacked = engine::EntryUncompressedSize(item);
    const uint64_t packed = engine::EntryCompressedSize(item);
    const auto when = DateTime(header.DosDate, header.DosTime, true);
    table.AddRow({Number(unpacked), MethodName(item.WorkingMethod, header.Flags), Number(packed),
                  Ratio(packed, unpacked), when.substr(0, 10), when.substr(11), Crc(header.Crc32),
                  Attributes(header.ExternalAttributes), Encryption(item)},
                 item.EntryName);
  }
  return table.Render({Number(totalUnpacked), u"", Number(totalPacked), Ratio(totalPacked, totalUnpacked), u"", u"",
                       u"", u"", u""},
                      count);
}

}  // namespace tolmera::unzip
