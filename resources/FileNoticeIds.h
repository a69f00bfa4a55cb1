// Resource ids of the two notices adding shows for a file it cannot read: the unsupported-file
// notice (162) and the codec-download notice (160).
#pragma once

// Unsupported-file notice (162).
#define IDD_DISPLAY_UNSUPPORT_INFO 162
#define IDC_UNSUPPORT_TEXT 1231

// Codec-download notice (160).
#define IDD_DOWNLOAD_DECODER 160
#define IDC_DECODER_NO_DECODER_TEXT 1232
#define IDC_DECODER_DOWNLOAD_TEXT 1233
#define IDC_DECODER_INSTALL_TEXT 1234
#define IDC_DECODER_LINK 1061
#define IDC_DECODER_OK 107
#define IDC_DECODER_CANCEL_COMMAND 1060

// Both: the read-only edit with the file's name.
#define IDC_NOTICE_FILE_EDIT 1123
