/*
 * Checks the byte record that carries a tool box item through the clipboard or a drag: a
 * length-prefixed label, the page and item numbers, then the icon. Most tests write a record and
 * read it back; the wide string form is built by hand, since the reader must accept it too. The
 * reader fills its out parameters and reports a short record by returning false.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QMimeData>
#include <memory>

#include "designer/canvas/toolbox_clip.h"

using namespace designer;

namespace {

TEST(ToolBoxClipData, RoundTripsLabelPageItemAndIcon) {
  QImage icon(16, 24, QImage::Format_ARGB32);
  icon.fill(QColor(10, 20, 30, 200));
  // The lengths lie on both sides of the one-byte limit, beyond what 16 bits can hold, and at
  // zero.
  for (std::string label : {std::string("Button"), std::string(254, 'a'), std::string(255, 'b'),
                            std::string(70000, 'c'), std::string()}) {
    QByteArray file;
    ASSERT_TRUE(WriteToolBoxClipData(file, label, 0, 9, icon));
    std::string readLabel;
    QImage readIcon;
    // Starts at -1 so that a reader that never sets the page cannot pass for one that read 0.
    int page = -1;
    unsigned item = 0;
    ASSERT_TRUE(ReadToolBoxClipData(file, readLabel, readIcon, page, item)) << label.size();
    EXPECT_EQ(readLabel, label);
    EXPECT_EQ(page, 0);
    EXPECT_EQ(item, 9u);
    EXPECT_EQ(readIcon.size(), QSize(16, 24));
    EXPECT_EQ(readIcon.pixelColor(3, 3), QColor(10, 20, 30, 200));
  }
}

TEST(ToolBoxClipData, LengthPrefixTakesTheArchiveForms) {
  struct Case {
    size_t length;
    QByteArray prefix;
  } cases[] = {
      {6, QByteArray("\x06", 1)},
      {254, QByteArray("\xFE", 1)},
      {255, QByteArray("\xFF\xFF\x00", 3)},
      {65533, QByteArray("\xFF\xFD\xFF", 3)},
      {65534, QByteArray("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
  };
  // A length that equals a marker moves to the next wider form. 255 is FF itself, so it becomes FF
  // and then FF 00, low byte first. 65534 would read as the wide marker FF FE FF, so it takes FF,
  // FF FF and four bytes.
  for (const Case& t : cases) {
    QByteArray file;
    WriteToolBoxClipData(file, std::string(t.length, 'x'), 0, 0, QImage());
    EXPECT_EQ(file.left(t.prefix.size()), t.prefix) << t.length;
  }
}

TEST(ToolBoxClipData, ReadsTheWideStringForm) {
  QByteArray file("\xFF\xFE\xFF\x03", 4);  // wide marker, then 3 characters
  file.append("O\0K\0!\0", 6);
  // Two 32-bit numbers, low byte first: page 0, then item 2.
  file.append("\x00\x00\x00\x00\x02\x00\x00\x00", 8);
  file.append("VKIL", 4);
  file.append(QByteArray(12, '\0'));
  std::string label;
  QImage icon;
  int page = -1;
  unsigned item = 0;
  ASSERT_TRUE(ReadToolBoxClipData(file, label, icon, page, item));
  EXPECT_EQ(label, "OK!");
  EXPECT_EQ(item, 2u);
  EXPECT_TRUE(icon.isNull());
}

TEST(ToolBoxClipData, EveryShortRecordFails) {
  QImage icon(4, 4, QImage::Format_ARGB32);
  icon.fill(Qt::red);
  QByteArray whole;
  WriteToolBoxClipData(whole, "Slider", 0, 8, icon);
  // The cut stops one byte before the full size, so even a record lacking only its last byte must
  // fail.
  for (qsizetype cut = 0; cut < whole.size(); ++cut) {
    std::string label;
    QImage readIcon;
    int page = -1;
    unsigned item = 0;
    EXPECT_FALSE(ReadToolBoxClipData(whole.left(cut), label, readIcon, page, item)) << cut;
  }
}

TEST(ToolBoxClipData, MimeDataOffersTheFormat) {
  std::unique_ptr<QMimeData> data(MakeToolBoxMimeData("Button", 0, 0, QImage()));
  EXPECT_TRUE(OffersToolBoxClipFormat(data.get()));
  // The name is written out because both ends of a drag must agree on it.
  EXPECT_TRUE(data->hasFormat("DiagramToolBoxClpFmt"));
  QMimeData other;
  other.setText("Button");
  EXPECT_FALSE(OffersToolBoxClipFormat(&other));
  EXPECT_FALSE(OffersToolBoxClipFormat(nullptr));
}

}  // namespace
