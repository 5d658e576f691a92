// Command numbers of the designer's menus, toolbars, keys and panes.
#pragma once

namespace designer {

namespace cmd {

// File.
constexpr int kFileNew = 57600;
constexpr int kFileOpen = 57601;
constexpr int kFileSave = 57603;
constexpr int kFileSaveAs = 57604;
constexpr int kFilePrint = 57607;
constexpr int kFileMru1 = 57616;  // the recent files: kFileMru1 .. kFileMru1 + kFileMruCount - 1
constexpr int kFileMruCount = 4;
constexpr int kAppExit = 57665;

// Edit.
constexpr int kEditCopy = 57634;
constexpr int kEditCut = 57635;
constexpr int kEditPaste = 57637;
constexpr int kEditUndo = 57643;
constexpr int kEditDelete = 32869;
constexpr int kRemoveAll = 32864;
constexpr int kEscape = 32898;

// View.
constexpr int kViewStatusBar = 59393;
constexpr int kViewCustomize = 32770;
constexpr int kToolbarList = 32771;

// Layout.
constexpr int kAlignLeft = 32871;
constexpr int kAlignRight = 32872;
constexpr int kAlignTop = 32873;
constexpr int kAlignBottom = 32874;
constexpr int kSameWidth = 32876;
constexpr int kSameHeight = 32877;
constexpr int kSameSize = 32878;
constexpr int kCenterHorizontal = 32885;
constexpr int kCenterVertical = 32890;
constexpr int kMoveForward = 32886;
constexpr int kMoveBackward = 32887;
constexpr int kMoveToFront = 32888;
constexpr int kMoveToBack = 32889;
constexpr int kGrid = 32891;

// Export and design files.
constexpr int kCopyToClipboard = 32865;
constexpr int kSaveXml = 32866;
constexpr int kOpenXml = 32867;
constexpr int kSaveToImage = 32868;
constexpr int kExportCSource = 32902;

// Status bar.
constexpr int kZoomPane = 32897;
constexpr int kZoomSlider = 32895;

// Help.
constexpr int kAppAbout = 57664;

// Application looks.
constexpr int kLookFirst = 32833;
constexpr int kLookLast = 32848;
constexpr int kLookDefault = 32843;

// Pane and bar identifiers.
constexpr int kToolboxPane = 108;
constexpr int kPropertyPane = 109;
constexpr int kStandardToolbar = 59392;
constexpr int kLayoutToolbar = 174;
constexpr int kMenuBar = 59398;

}  // namespace cmd

}  // namespace designer
