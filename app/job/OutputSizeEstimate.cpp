/*
 * Turns bit rates and selected lengths into an estimated output size in MB, and separately adds up
 * what a folder already holds. The rate readers yield kbit/s figures of the kind the estimates
 * take. The job estimate runs the per-source estimate for each ticked source and applies the
 * doubling for some formats itself, so a single source's figure never includes it. Nothing is kept
 * between calls.
 */
#include "app/job/OutputSizeEstimate.h"
#include "app/job/SourceInfo.h"
#include "profiles/OutputProfile.h"

#include <cstdlib>

double BitrateRowKbps(const ValueList& list, int nRow)
{
    const struValueListItem* row = list.GetRow(nRow);
    return row != NULL ? _wtof(row->m_strValue) : 0.0;
}

double CurrentBitrateKbps(const ValueList& list)
{
    return list.GetRowCount() > 0 ? _wtof(list.m_current.m_strValue) : 0.0;
}

double EstimateSourceOutputMB(const AVOutputProfile& profile, double dVideoKbps, double dAudioKbps,
                              const struCSourceInfo& source)
{
    if (profile.m_nID == 307 || profile.m_nID == 308)
    {
        // Both rates are by-value copies, so the caller's figures stay as they were for the next
        // source.
        dAudioKbps = 172;
        dVideoKbps = 0;
    }
    // Kbit to Mbit, then to MB: 1000 + 192 kbit/s over 60 s is 71520 kbit, about 8.7 MB.
    return (dVideoKbps + dAudioKbps) * source.m_dSelectedLength / 1024 / 8;
}

double EstimateJobOutputMB(const AVOutputProfile& profile, double dVideoKbps, double dAudioKbps,
                           const CTypedPtrArray<CPtrArray, struCSourceInfo*>& sources)
{
    const CString& format = profile.m_strFormat;
    const CString& audioCodec = profile.m_audioCodec.m_current.m_strValue;
    const BOOL twice = format == _T("au") || format == _T("amr") || format == _T("m4a") || format == _T("wav") ||
                       ((format == _T("3ggp") || format == _T("3ggp2")) && audioCodec == _T("amr_nb"));
    double total = 0.0;
    for (INT_PTR i = 0; i < sources.GetSize(); ++i)
    {
        const struCSourceInfo* source = sources[i];
        if (source == NULL || !source->m_bChecked) continue;
        const double size = EstimateSourceOutputMB(profile, dVideoKbps, dAudioKbps, *source);
        total += twice ? 2 * size : size;
    }
    return total;
}

double GetFolderSizeMB(CString strFolder)
{
    const CString pattern = strFolder.Right(1) == _T("\\") ? strFolder + _T("*.*") : strFolder + _T("\\*.*");
    WIN32_FIND_DATAW data;
    HANDLE hFind = ::FindFirstFileW(pattern, &data);
    if (hFind == INVALID_HANDLE_VALUE) return 0.0;
    UINT32 total = 0;
    do {
        // In a do-while, continue still evaluates the condition, so the search moves on to the
        // next entry.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const ULONGLONG size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        // Each file is cut to whole MB before it is added: two files of 1.9 MB count 2, not 3.
        total += static_cast<UINT32>(size / 1024 / 1024);
    } while (::FindNextFileW(hFind, &data));
    ::FindClose(hFind);
    return static_cast<double>(total);
}
