#include "app/job/EncodeTaskInputs.h"
#include <cstring>
#include "core/Utilities.h"

namespace
{

// The single path's place in the field: 259 characters and the terminating 0.
const size_t SINGLE_INPUT_BYTES = 260;

// The path in 8-bit characters at the start of a place of nBytes bytes: at most 259 characters,
// always followed by a 0, the rest of the place zero.
void CopyInputPath(char* pPlace, size_t nBytes, const CString& strPath)
{
    memset(pPlace, 0, nBytes);
    const CStringA ansi = VQWideCharToMultiByte(strPath);
    strncpy(pPlace, ansi, ENCODER_INPUT_PATH_CHARS);
}

} // namespace

void SetTaskInputPath(struCEncodeTask& task, const CString& strPath)
{
    CopyInputPath(task.szInputPaths, SINGLE_INPUT_BYTES, strPath);
}

BOOL SetTaskInputSlot(struCEncodeTask& task, int nSlot, const CString& strPath)
{
    if (nSlot < 0 || nSlot >= ENCODER_MAX_COMBINED_INPUTS) return FALSE;
    CopyInputPath(task.InputSlot(nSlot), ENCODER_INPUT_SLOT_SIZE, strPath);
    return TRUE;
}
