#pragma once
// The input paths of an encode task, converted to the system's 8-bit code page as the encoder
// process reads them. A task of one source has one path in the field's first 260 bytes; a combined
// task has one slot of 261 bytes per source. Either way a path keeps up to 259 characters, the
// longest a Windows path has, and the rest of its place is zero.
#include <afx.h>
#include "protocol/EncoderProxyProtocol.h"

// The longest input path, in 8-bit characters, that a task carries whole.
const int ENCODER_INPUT_PATH_CHARS = 259;

// The one input path of a task.
void SetTaskInputPath(struCEncodeTask& task, const CString& strPath);
// The input of slot nSlot (0 to ENCODER_MAX_COMBINED_INPUTS - 1) of a combined task; FALSE for a
// slot outside the field (nothing is written then).
BOOL SetTaskInputSlot(struCEncodeTask& task, int nSlot, const CString& strPath);
