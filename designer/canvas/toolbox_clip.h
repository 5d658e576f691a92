// ToolBoxClipData: the record that a tool box drag carries to the canvas in
// the clipboard format "DiagramToolBoxClpFmt" (a Qt drag whose MIME data has
// that format name). Little-endian, in this order: the item's label in the
// archive string form (a length prefix of one byte, or 0xFF and a 16-bit
// length, or 0xFF 0xFFFF and a 32-bit length; then the characters in the
// ANSI code page; the reader also takes the wide form, 0xFF 0xFFFE, a length
// prefix and UTF-16 characters), the page (32-bit signed), the item (32-bit
// unsigned) and the item's icon as an image list. The image list is in a
// stream form of our own: "VKIL", the count, width and height (32-bit
// each), then per icon a 32-bit byte count and the icon as PNG.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <string>

#include "designer/document/tags.h"

class QMimeData;
class QWidget;

namespace designer {

// The format name and the clipboard format the canvas accepts.
const char* ToolBoxClipFormatName();
QString ToolBoxClipFormat();
// True when the data offers the tool box format.
bool OffersToolBoxClipFormat(const QMimeData* data);

// Writes the record into `file` (appended). Always TRUE.
BOOL WriteToolBoxClipData(QByteArray& file, const std::string& label, int page, unsigned item,
                          const QImage& icon);
// Reads the record; TRUE when every field was read whole. On FALSE the
// outputs may hold what was read before the record ended.
BOOL ReadToolBoxClipData(const QByteArray& file, std::string& label, QImage& icon, int& page,
                         unsigned& item);

// The sender side of a tool box drag: MIME data holding the record, and a
// drag of it from `source` with copy allowed. Returns the drop action.
QMimeData* MakeToolBoxMimeData(const std::string& label, int page, unsigned item,
                               const QImage& icon);
Qt::DropAction StartToolBoxDrag(QWidget* source, const std::string& label, int page,
                                unsigned item, const QImage& icon);

}  // namespace designer
