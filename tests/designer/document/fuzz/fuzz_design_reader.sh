#!/usr/bin/env bash
# Builds one of the design readers with libFuzzer (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and fuzzes it with a fixed seed for RUNS
# inputs (FUZZ_SECONDS: a random run of that many seconds instead; see
# tests/support/libfuzzer.sh).
#   fuzz_design_reader.sh tags|document SOURCE_DIR BUILD_DIR WORK_DIR [RUNS]
# tags:     the tagged-text reader (cutting, scalar and compound values)
# document: the design document records, the rebuild into widgets, and the
#           collect and write back
set -euo pipefail
target=$1 src=$2 build=$3 work=$4 runs=${5:-}
source "$src/tests/support/libfuzzer.sh"
fuzz_prepare
tags=("$src/designer/document/tags.cpp" "$src/platform/win/codepage.cpp"
      "$src/platform/kit/model/diagram_object.cpp" "$src/platform/kit/model/diagram_container.cpp"
      "$src/platform/kit/model/diagram_table.cpp")

# Tag names of the design documents, for the fuzzer to put together.
dict="$work/tags.dict"
: > "$dict"
for name in BCGP_CONTAINER HEADER VERSION CONTAINER ELEMENTS ELEMENT ELEMENT_NAME RECT ID \
    NAME VALUE ITEM_ID CONNECTOR DATA_OBJECTS DATA_OBJECT DATA_NAME DATA_VALUE TEXT_VALUE \
    TEXT_BRUSH TEXTFORMAT FILL_BRUSH FILL_OUTLINE SHADOW_BRUSH THICKNESS STROKESTYLE \
    CUSTOM_NAME CUSTOM_PROPS SHAPE_TYPE IMAGE PATH PATH2 SCROLLBARS COLORS COLOR TYPE \
    OPACITY TEXTURE WATERMARK OFFSET SIZE WIDTH HEIGHT LEFTTOP RIGHTBOTTOM LEFT TOP RIGHT \
    BOTTOM X Y A R G B FAMILY WEIGHT STYLE LOCALE ALIGN_HORZ ALIGN_VERT ANGLE MITERLIMIT \
    DASHSTYLE DASHOFFSET RESOURCE_ID RESOURCE_TYPE LIGHT_RATIO SIZE_DEST COLOR_THEME; do
  printf '"<%s>"\n"</%s>"\n' "$name" "$name" >> "$dict"
done
printf '"&amp;"\n"&lt;"\n"&#0A;"\n"&#09;"\n"2147483647"\n"-2147483648"\n", "\n' >> "$dict"

case "$target" in
  tags)
    fuzz_build "$work/fuzz_target" "$src/tests/designer/document/fuzz/tag_reader_fuzz.cpp" "${tags[@]}"
    printf '\x01<RECT>10, 20, 110, 70</RECT>' > "$work/corpus/rect"
    printf '\x02<OFFSET>5, 5</OFFSET><SIZE><WIDTH>10</WIDTH><HEIGHT>20</HEIGHT></SIZE>' \
      > "$work/corpus/offset"
    printf '\x03<TYPE>1</TYPE><COLORS><COLOR>255, 0, 0</COLOR><COLOR>0, 0, 255, 128</COLOR></COLORS><OPACITY>128</OPACITY>' \
      > "$work/corpus/brush"
    printf '\x04<FAMILY>Arial</FAMILY><SIZE>12.5</SIZE><WEIGHT>700</WEIGHT><ANGLE>90</ANGLE>' \
      > "$work/corpus/format"
    printf '\x05<A><A>x</A></A>\r\n\t<AB>&amp;&lt;&#0A;</AB><B>1,,2, 3</B>' > "$work/corpus/nested"
    # An item that holds most of the text, as a document's root does.
    printf '\x06 <A>\r\n\t<B>1, 2, 3, 4</B>\r\n\t<AB><A>x</A>%s</AB>\r\n\t<B>5</B>\r\n</A><B>6</B>' \
      "$(printf 'y%.0s' $(seq 1 120))" > "$work/corpus/root"
    max_len=4096
    runs=${runs:-100000}
    ;;
  document)
    fuzz_build "$work/fuzz_target" "$src/tests/designer/widgets/fuzz/design_loader_fuzz.cpp" "${tags[@]}" \
      "$src/designer/document/records.cpp" "$src/designer/document/visual_constructor.cpp" \
      "$src/designer/document/visual_collector.cpp" "$src/designer/widgets/widgets.cpp" \
      "$src/designer/widgets/widget_drawing.cpp" "$src/designer/widgets/widget_geometry.cpp" \
      "$src/platform/kit/graphics/image_resources.cpp" "$build/designer/widgets/widget_pictures_data.cpp"
    cp "$src/tests/designer/canvas/data/one_button.xml" "$work/corpus/one_button.xml"
    # Designs that once changed at their second save: a Circle Gauge whose
    # unsigned fields are written as negative numbers, and an image widget
    # without custom properties, its picture only in the image description.
    element='<ELEMENT><ELEMENT_NAME>DiagramImage</ELEMENT_NAME><RECT>0, 0, 227, 199</RECT><ITEM_ID><VALUE>1</VALUE></ITEM_ID><CUSTOM_NAME>CCustomImageObject</CUSTOM_NAME>%s<IMAGE><PATH>%s</PATH></IMAGE></ELEMENT>'
    design='<BCGP_CONTAINER><HEADER><VERSION>1</VERSION></HEADER><CONTAINER><RECT>0, 0, 800, 480</RECT><ELEMENTS>%s</ELEMENTS></CONTAINER></BCGP_CONTAINER>'
    # shellcheck disable=SC2059
    printf "$design" "$(printf "$element" '<CUSTOM_PROPS><PATH>g.bmp</PATH><SHAPE_TYPE>10</SHAPE_TYPE><MIN_VALUE>-2147483648</MIN_VALUE><MAX_VALUE>-1</MAX_VALUE><NEEDLE_X>-1</NEEDLE_X><NEEDLE_Y>4294967295</NEEDLE_Y><NEEDLE_LEN>2147483648</NEEDLE_LEN><NEEDLE_THICK>-2</NEEDLE_THICK></CUSTOM_PROPS>' g.bmp)" \
      > "$work/corpus/gauge_unsigned"
    # shellcheck disable=SC2059
    printf "$design" "$(printf "$element" '' d.tga)" > "$work/corpus/image_without_props"
    max_len=16384
    runs=${runs:-80000}
    ;;
  *)
    echo "unknown target $target" >&2
    exit 2
    ;;
esac

fuzz_run fuzz_target "$max_len" -timeout=10 -dict="$dict"
