#include "app/job/EncodeTaskInputs.h"
#include <cstring>
#include "app/job/SourceRules.h"
#include "core/Utilities.h"

namespace
{

// The single path's place in the field: 259 characters and the terminating 0.
const size_t SINGLE_INPUT_BYTES = 260;

ShortPathFunction g_pfnShortPath = ::GetShortPathNameW;

CString ShortFormOf(const CString& strPath)
{
    const DWORD chars = g_pfnShortPath(strPath, NULL, 0);
    if (chars == 0) return CString();
    CString shortPath;
    const DWORD written = g_pfnShortPath(strPath, shortPath.GetBuffer(chars + 1), chars + 1);
    shortPath.ReleaseBuffer(written <= chars ? written : 0);
    return shortPath;
}

// The file's name in 8-bit characters at the start of a place of nBytes bytes, followed by a 0,
// the rest of the place zero; FALSE (all zero) when it has none that fits.
BOOL CopyInputPath(char* pPlace, size_t nBytes, const CString& strPath)
{
    memset(pPlace, 0, nBytes);
    CStringA name;
    if (!EncoderInputName(strPath, name) || static_cast<size_t>(name.GetLength()) >= nBytes) return FALSE;
    memcpy(pPlace, name, name.GetLength());
    return TRUE;
}

} // namespace

BOOL EncoderInputName(const CString& strPath, CStringA& strName)
{
    strName.Empty();
    if (PathPassesAs8Bit(strPath))
    {
        strName = VQWideCharToMultiByte(strPath);
        return TRUE;
    }
    // A short name is made for every part of the path that is no 8.3 name, so the whole short
    // path must pass; one that still holds characters outside the code page (short names off for
    // a folder, or a name kept as it was) names no file the encoder can open.
    const CString shortPath = ShortFormOf(strPath);
    if (shortPath.IsEmpty() || !PathPassesAs8Bit(shortPath)) return FALSE;
    strName = VQWideCharToMultiByte(shortPath);
    return TRUE;
}

BOOL SetTaskInputPath(struCEncodeTask& task, const CString& strPath)
{
    return CopyInputPath(task.szInputPaths, SINGLE_INPUT_BYTES, strPath);
}

BOOL SetTaskInputSlot(struCEncodeTask& task, int nSlot, const CString& strPath)
{
    if (nSlot < 0 || nSlot >= ENCODER_MAX_COMBINED_INPUTS) return FALSE;
    return CopyInputPath(task.InputSlot(nSlot), ENCODER_INPUT_SLOT_SIZE, strPath);
}

ShortPathFunction SetShortPathFunction(ShortPathFunction pfnShortPath)
{
    const ShortPathFunction previous = g_pfnShortPath;
    g_pfnShortPath = pfnShortPath != NULL ? pfnShortPath : ::GetShortPathNameW;
    return previous;
}
