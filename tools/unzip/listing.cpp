#include "tools/unzip/listing.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/format/dos_date_time.h"
#include "engine/format/zip_constants.h"

namespace tolmera::unzip {

namespace {

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

std::u16string Number(uint64_t value) { return Ascii(std::to_string(value)); }

// Packed against unpacked size in whole percent; a stored or encrypted entry
// that grew shows a negative ratio, an empty one 0%.
std::u16string Ratio(uint64_t packed, uint64_t unpacked) {
  if (unpacked == 0) return u"0%";
  const double saved = (1.0 - static_cast<double>(packed) / static_cast<double>(unpacked)) * 100.0;
  return Ascii(std::to_string(static_cast<long long>(std::lround(saved))) + "%");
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

struct Column {
  const char16_t* title;
  size_t minimumWidth;
  bool alignLeft;
  bool ruledAboveTotals;  // the totals line shows a value here
};

// One row's cells as short ASCII texts, without allocation.
class Cells {
 public:
  static constexpr size_t kMaximumColumns = 9;
  static constexpr size_t kCellSize = 24;

  void Clear() { count_ = 0; }
  void Add(std::string_view text) {
    Cell& cell = cells_[count_++];
    cell.size = std::min(text.size(), kCellSize);
    std::copy_n(text.begin(), cell.size, cell.text);
  }
  void Add(const std::u16string& text) {
    Cell& cell = cells_[count_++];
    cell.size = std::min(text.size(), kCellSize);
    for (size_t i = 0; i < cell.size; ++i) cell.text[i] = static_cast<char>(text[i]);
  }
  size_t Count() const { return count_; }
  std::string_view operator[](size_t i) const { return {cells_[i].text, cells_[i].size}; }

 private:
  struct Cell {
    char text[kCellSize];
    size_t size;
  };
  std::array<Cell, kMaximumColumns> cells_;
  size_t count_ = 0;
};

// A table whose last column, the name, is left unpadded. Columns take the
// width of their widest cell, at least their minimum. No row is kept (the
// listing of a million entries needs no more memory than one): the rows
// are made once for the widths, when they must be measured, and once for
// the text, which goes out in pieces of about kPiece units.
class Table {
 public:
  explicit Table(std::vector<Column> columns) : columns_(std::move(columns)) {}

  // Titles, a rule, `rows` rows, a rule over the totals, and `totals`, in
  // pieces of whole lines. `makeRow(row, cells, name)` fills the cells of a
  // row. Without `measureRows` the rows are taken to be no wider than the
  // minimums, titles and totals (made once only then).
  template <typename RowMaker>
  void Write(size_t rows, const RowMaker& makeRow, const Cells& totals, std::u16string_view totalName,
             bool measureRows, const ListingOutput& out) const {
    std::vector<size_t> widths;
    for (size_t i = 0; i < columns_.size(); ++i) {
      widths.push_back(std::max({columns_[i].minimumWidth, std::u16string_view(columns_[i].title).size(),
                                 totals[i].size()}));
    }
    Cells cells;
    std::u16string_view name;
    for (size_t row = 0; measureRows && row < rows; ++row) {
      cells.Clear();
      makeRow(row, cells, name);
      for (size_t i = 0; i < columns_.size(); ++i) widths[i] = std::max(widths[i], cells[i].size());
    }

    Lines lines(columns_, widths);
    Cells titles, rule, totalsRule;
    for (size_t i = 0; i < columns_.size(); ++i) {
      titles.Add(std::u16string(columns_[i].title));
      rule.Add(std::string(std::min(widths[i], Cells::kCellSize), '-'));
      totalsRule.Add(columns_[i].ruledAboveTotals ? rule[i] : "");
    }
    lines.Add(titles, u"Name");
    lines.Add(rule, u"----");
    for (size_t row = 0; row < rows; ++row) {
      cells.Clear();
      makeRow(row, cells, name);
      lines.Add(cells, name);
      if (lines.Size() >= kPiece) lines.HandTo(out);
    }
    lines.Add(totalsRule, u"-------");
    lines.Add(totals, totalName);
    lines.HandTo(out);
  }

 private:
  static constexpr size_t kPiece = 64 * 1024;  // units handed out at a time

  // The text of whole lines, written in place: one growth check per line.
  class Lines {
   public:
    Lines(const std::vector<Column>& columns, const std::vector<size_t>& widths)
        : columns_(columns), widths_(widths) {
      for (const size_t width : widths) cellsWidth_ += width + 2;
      text_.resize(kPiece + cellsWidth_ + 1024);
    }

    void Add(const Cells& cells, std::u16string_view name) {
      const size_t needed = size_ + cellsWidth_ + name.size() + 1;
      if (needed > text_.size()) text_.resize(needed + kPiece);
      char16_t* at = text_.data() + size_;
      for (size_t i = 0; i < columns_.size(); ++i) {
        const std::string_view cell = cells[i];
        const size_t pad = widths_[i] > cell.size() ? widths_[i] - cell.size() : 0;
        const bool left = columns_[i].alignLeft;
        if (!left) at = std::fill_n(at, pad, u' ');
        at = std::copy(cell.begin(), cell.end(), at);
        at = std::fill_n(at, (left ? pad : 0) + 2, u' ');
      }
      at = std::copy(name.begin(), name.end(), at);
      *at++ = u'\n';
      size_ = static_cast<size_t>(at - text_.data());
    }

    size_t Size() const { return size_; }

    void HandTo(const ListingOutput& out) {
      out(std::u16string_view(text_.data(), size_));
      size_ = 0;
    }

   private:
    const std::vector<Column>& columns_;
    const std::vector<size_t>& widths_;
    size_t cellsWidth_ = 0;  // every cell padded, and the gaps after them
    std::u16string text_;    // the lines so far are its first size_ units
    size_t size_ = 0;
  };

  std::vector<Column> columns_;
};

// The decimal digits of `value` into `buffer`.
std::string_view Decimal(uint64_t value, char (&buffer)[24]) {
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return {buffer, static_cast<size_t>(end - buffer)};
}

// "YYYY-MM-DD" and "HH:MM" (":SS" with `seconds`).
void AddDateTime(Cells& cells, uint16_t dosDate, uint16_t dosTime, bool seconds) {
  const auto moment = engine::DecodeDosDateTime(dosDate, dosTime);
  char text[32];
  const auto two = [](char* at, int value) {
    at[0] = static_cast<char>('0' + value / 10 % 10);
    at[1] = static_cast<char>('0' + value % 10);
  };
  two(text, moment.Year / 100);
  two(text + 2, moment.Year % 100);
  text[4] = '-';
  two(text + 5, moment.Month);
  text[7] = '-';
  two(text + 8, moment.Day);
  cells.Add(std::string_view(text, 10));
  two(text, moment.Hour);
  text[2] = ':';
  two(text + 3, moment.Minute);
  text[5] = ':';
  two(text + 6, moment.Second);
  cells.Add(std::string_view(text, seconds ? 8 : 5));
}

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

void WriteListing(const engine::TZFDirArray& catalogue, const std::vector<int32_t>& indices, bool verbose,
                  const ListingOutput& out) {
  uint64_t totalUnpacked = 0;
  uint64_t totalPacked = 0;
  for (const int32_t i : indices) {
    totalUnpacked += engine::EntryUncompressedSize(catalogue.ItemAt(i));
    totalPacked += engine::EntryCompressedSize(catalogue.ItemAt(i));
  }
  const std::u16string count = EntryCount(indices.size());
  char digits[24];

  if (!verbose) {
    const Table table({{u"Length", 9, false, true}, {u"Date", 10, true, false}, {u"Time", 5, true, false}});
    const auto makeRow = [&](size_t row, Cells& cells, std::u16string_view& name) {
      const auto& item = catalogue.ItemAt(indices[row]);
      cells.Add(Decimal(engine::EntryUncompressedSize(item), digits));
      AddDateTime(cells, item.CentralHeader.DosDate, item.CentralHeader.DosTime, false);
      name = item.EntryName;
    };
    Cells totals;
    totals.Add(Decimal(totalUnpacked, digits));
    totals.Add("");
    totals.Add("");
    // No length is longer than their total, and dates and times have one width.
    return table.Write(indices.size(), makeRow, totals, count, false, out);
  }

  const Table table({{u"Length", 9, false, true},
               {u"Method", 7, true, false},
               {u"Size", 9, false, true},
               {u"Cmpr", 4, false, true},
               {u"Date", 10, true, false},
               {u"Time", 8, true, false},
               {u"CRC-32", 8, true, false},
               {u"Attr", 5, true, false},
               {u"Crypt", 6, true, false}});
  const auto makeRow = [&](size_t row, Cells& cells, std::u16string_view& name) {
    const auto& item = catalogue.ItemAt(indices[row]);
    const auto& header = item.CentralHeader;
    const uint64_t unpacked = engine::EntryUncompressedSize(item);
    const uint64_t packed = engine::EntryCompressedSize(item);
    cells.Add(Decimal(unpacked, digits));
    cells.Add(MethodName(item.WorkingMethod, header.Flags));
    cells.Add(Decimal(packed, digits));
    cells.Add(Ratio(packed, unpacked));
    AddDateTime(cells, header.DosDate, header.DosTime, true);
    cells.Add(Crc(header.Crc32));
    cells.Add(Attributes(header.ExternalAttributes));
    cells.Add(Encryption(item));
    name = item.EntryName;
  };
  Cells totals;
  totals.Add(Decimal(totalUnpacked, digits));
  totals.Add("");
  totals.Add(Decimal(totalPacked, digits));
  totals.Add(Ratio(totalPacked, totalUnpacked));
  for (int i = 0; i < 5; ++i) totals.Add("");
  table.Write(indices.size(), makeRow, totals, count, true, out);
}

std::u16string FormatListing(const engine::TZFDirArray& catalogue, const std::vector<int32_t>& indices,
                             bool verbose) {
  std::u16string text;
  WriteListing(catalogue, indices, verbose, [&](std::u16string_view piece) { text += piece; });
  return text;
}

}  // namespace tolmera::unzip
