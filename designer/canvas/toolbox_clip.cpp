/*
 * Packs a tool box item into a flat byte record for a drag and unpacks it on the receiving side.
 * The sending path runs from StartToolBoxDrag through MakeToolBoxMimeData to WriteToolBoxClipData,
 * which appends the fields in a fixed order. ReadToolBoxClipData takes them back in that order
 * through a Reader that checks each read against the bytes left. Apart from the image list's magic
 * the fields carry no tags, so a change to a field's order or width has to be made on both sides.
 */
#include "designer/canvas/toolbox_clip.h"

#include <QBuffer>
#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QWidget>
#include <cstdint>
#include <cstring>

#include "platform/win/codepage.h"

namespace designer {

namespace {

constexpr const char kFormatName[] = "DiagramToolBoxClpFmt";
constexpr const char kImageListMagic[4] = {'V', 'K', 'I', 'L'};
constexpr std::uint32_t kMaxIcons = 1024;

void PutU8(QByteArray& out, std::uint8_t v) { out.append(static_cast<char>(v)); }

// Low byte first whatever the host's byte order: 0x012C goes out as 2C 01.
void PutU16(QByteArray& out, std::uint16_t v) {
  PutU8(out, static_cast<std::uint8_t>(v & 0xFF));
  PutU8(out, static_cast<std::uint8_t>(v >> 8));
}

void PutU32(QByteArray& out, std::uint32_t v) {
  PutU16(out, static_cast<std::uint16_t>(v & 0xFFFF));
  PutU16(out, static_cast<std::uint16_t>(v >> 16));
}

// Reads little-endian values from a byte buffer; every read says whether
// the buffer still held the bytes.
class Reader {
 public:
  // Keeps a reference, not a copy, so the byte array must outlive the reader.
  explicit Reader(const QByteArray& data) : data_(data) {}
  bool U8(std::uint8_t& v) {
    if (pos_ + 1 > Size()) return false;
    v = static_cast<std::uint8_t>(data_[static_cast<qsizetype>(pos_)]);
    ++pos_;
    return true;
  }
  bool U16(std::uint16_t& v) {
    std::uint8_t lo = 0, hi = 0;
    if (!U8(lo) || !U8(hi)) return false;
    v = static_cast<std::uint16_t>(lo | (hi << 8));
    return true;
  }
  bool U32(std::uint32_t& v) {
    std::uint16_t lo = 0, hi = 0;
    if (!U16(lo) || !U16(hi)) return false;
    v = static_cast<std::uint32_t>(lo) | (static_cast<std::uint32_t>(hi) << 16);
    return true;
  }
  // The count is compared with the bytes left rather than added to the position, so a huge count
  // cannot wrap round. The position never passes the end, so the subtraction cannot go below zero.
  bool Bytes(std::size_t count, QByteArray& out) {
    if (count > Size() - pos_) return false;
    out = data_.mid(static_cast<qsizetype>(pos_), static_cast<qsizetype>(count));
    pos_ += count;
    return true;
  }

 private:
  std::size_t Size() const { return static_cast<std::size_t>(data_.size()); }
  const QByteArray& data_;
  std::size_t pos_ = 0;
};

// 0xFFFE is kept out of the 16-bit form because ReadLength takes that word as the wide marker. A
// length of 300 becomes FF 2C 01, and 65534 becomes FF FF FF FE FF 00 00.
void PutLength(QByteArray& out, std::uint32_t length) {
  if (length < 0xFF) {
    PutU8(out, static_cast<std::uint8_t>(length));
  } else if (length < 0xFFFE) {
    PutU8(out, 0xFF);
    PutU16(out, static_cast<std::uint16_t>(length));
  } else {
    PutU8(out, 0xFF);
    PutU16(out, 0xFFFF);
    PutU32(out, length);
  }
}

// The length prefix; `wide` tells that the wide marker came first.
bool ReadLength(Reader& in, std::uint32_t& length, bool& wide) {
  wide = false;
  // The second round reads the real length after a wide marker: FF FE FF 03 sets `wide` in the
  // first round and gives length 3 in the second.
  for (int round = 0; round < 2; ++round) {
    std::uint8_t byte = 0;
    if (!in.U8(byte)) return false;
    if (byte < 0xFF) {
      length = byte;
      return true;
    }
    std::uint16_t word = 0;
    if (!in.U16(word)) return false;
    if (word == 0xFFFE) {
      if (wide) return false;  // the marker only once
      wide = true;
      continue;
    }
    if (word < 0xFFFF) {
      length = word;
      return true;
    }
    return in.U32(length);
  }
  return false;
}

}  // namespace

const char* ToolBoxClipFormatName() { return kFormatName; }

QString ToolBoxClipFormat() { return QString::fromLatin1(kFormatName); }

bool OffersToolBoxClipFormat(const QMimeData* data) {
  return data != nullptr && data->hasFormat(ToolBoxClipFormat());
}

BOOL WriteToolBoxClipData(QByteArray& file, const std::string& label, int page, unsigned item,
                          const QImage& icon) {
  PutLength(file, static_cast<std::uint32_t>(label.size()));
  file.append(label.data(), static_cast<qsizetype>(label.size()));
  PutU32(file, static_cast<std::uint32_t>(page));
  PutU32(file, item);

  QByteArray png;
  if (!icon.isNull()) {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    icon.convertToFormat(QImage::Format_ARGB32).save(&buffer, "PNG");
  }
  file.append(kImageListMagic, 4);
  // The count follows the encoded bytes, not the icon, so a null icon or a failed encoding gives
  // an empty list that the reader can still step through.
  PutU32(file, png.isEmpty() ? 0u : 1u);
  PutU32(file, static_cast<std::uint32_t>(icon.width()));
  PutU32(file, static_cast<std::uint32_t>(icon.height()));
  if (!png.isEmpty()) {
    PutU32(file, static_cast<std::uint32_t>(png.size()));
    file.append(png);
  }
  return TRUE;
}

BOOL ReadToolBoxClipData(const QByteArray& file, std::string& label, QImage& icon, int& page,
                         unsigned& item) {
  Reader in(file);
  std::uint32_t length = 0;
  bool wide = false;
  if (!ReadLength(in, length, wide)) return FALSE;
  QByteArray text;
  if (wide) {
    // The length counts 16-bit units, hence the doubling. Bytes confirms that the data is there
    // before the string is allocated, so a false length cannot cause a huge allocation.
    if (length > 0x7FFFFFFFu / 2 || !in.Bytes(static_cast<std::size_t>(length) * 2, text)) {
      return FALSE;
    }
    std::u16string utf16(length, u'\0');
    for (std::uint32_t i = 0; i < length; ++i) {
      utf16[i] = static_cast<char16_t>(static_cast<std::uint8_t>(text[2 * i]) |
                                       (static_cast<std::uint8_t>(text[2 * i + 1]) << 8));
    }
    label = platform::Utf8ToAnsi(platform::Utf16ToUtf8(utf16));
  } else {
    if (!in.Bytes(length, text)) return FALSE;
    label.assign(text.constData(), static_cast<std::size_t>(text.size()));
  }
  std::uint32_t pageValue = 0, itemValue = 0;
  if (!in.U32(pageValue)) return FALSE;
  // A page of -1 travels as FFFFFFFF and becomes -1 again here.
  page = static_cast<int>(pageValue);
  if (!in.U32(itemValue)) return FALSE;
  item = itemValue;

  QByteArray magic;
  std::uint32_t count = 0, width = 0, height = 0;
  if (!in.Bytes(4, magic) || std::memcmp(magic.constData(), kImageListMagic, 4) != 0) return FALSE;
  if (!in.U32(count) || !in.U32(width) || !in.U32(height) || count > kMaxIcons) return FALSE;
  QImage first;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t size = 0;
    QByteArray png;
    if (!in.U32(size) || !in.Bytes(size, png)) return FALSE;
    // Later icons are stepped over but must still be whole. Bytes that do not decode as PNG give a
    // null icon, and the read still succeeds.
    if (i == 0) first = QImage::fromData(png, "PNG");
  }
  // Set last, so on FALSE the caller's icon is untouched, unlike the label and page.
  icon = first;
  return TRUE;
}

QMimeData* MakeToolBoxMimeData(const std::string& label, int page, unsigned item,
                               const QImage& icon) {
  QByteArray record;
  WriteToolBoxClipData(record, label, page, item, icon);
  auto* data = new QMimeData;
  data->setData(ToolBoxClipFormat(), record);
  return data;
}

Qt::DropAction StartToolBoxDrag(QWidget* source, const std::string& label, int page,
                                unsigned item, const QImage& icon) {
  // Qt deletes the drag object after the drag, and the drag owns its MIME data, so neither is
  // deleted here.
  auto* drag = new QDrag(source);
  drag->setMimeData(MakeToolBoxMimeData(label, page, item, icon));
  if (!icon.isNull()) drag->setPixmap(QPixmap::fromImage(icon));
  return drag->exec(Qt::CopyAction, Qt::CopyAction);
}

}  // namespace designer
