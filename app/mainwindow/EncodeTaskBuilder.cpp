// The encode task: one source record (or every ticked one in combine mode), the current profile
// and the settings turned into the PROXY_CONVERT record of an encoder process, and sent. The
// arithmetic lives in EncodeGeometry.cpp; this file only gathers the values and fills the record.
#include <algorithm>
#include <climits>
#include <ctime>
#include <vector>
#include "app/job/JobFailure.h"
#include "app/job/TaskFiles.h"
#include "app/job/EncodeGeometry.h"
#include "app/job/EncodeTaskInputs.h"
#include "app/mainwindow/ReelmillDlg.h"
#include "app/job/SourceInfo.h"
#include "app/job/SourceRules.h"
#include "core/AppSetting.h"
#include "core/Log.h"
#include "core/Utilities.h"
#include "editor/WatermarkComposer.h"
#include "profiles/ProfileManager.h"

namespace
{

const int DVD_PROFILE_ID = 10;

template <size_t N> void SetTagText(wchar_t (&field)[N], const wchar_t* text)
{
    wchar_t kept[N] = {};
    lstrcpynW(kept, text, static_cast<int>(N));
    SetRecordText(field, kept);
}

} // namespace

void CreelmillDlg::BuildEncodeTask(int nRow, EncoderProxyClient* pClient)
{
    if (pClient == NULL) return;
    // The records this task is made of, read from the list under its lock (this runs on the
    // dispatcher while rows may be dropped): the row's, and the job's ticked ones in list order.
    struCSourceInfo* S = SourceAt(nRow);
    const std::vector<struCSourceInfo*> ticked = JobCheckedSources(ENCODER_MAX_COMBINED_INPUTS);
    AVOutputProfile* P = g_profileManager.GetCurrentProfile();
    if (S == NULL || P == NULL) return;

    // 1. A fresh record; the start clock for the remaining-time estimate.
    struCProxyRecord& record = pClient->GetRecord();
    memset(&record, 0, sizeof(record));
    struCEncodeTask& task = record.task;
    task.hdr.nType = PROXY_CONVERT;
    S->m_tStart = static_cast<int>(clock() * 1000 / CLOCKS_PER_SEC);
    // Until the task is made, it may remove nothing: a refusal below fails the row with this.
    S->m_ownedOutputs.clear();
    S->m_nFailureReason = JOB_FAILURE_UNKNOWN;

    // A path that a field cannot carry whole is never sent cut (it would name another file, one
    // the user may own): the task is not sent, so its row fails and nothing is written.
    auto refuse = [&](LPCTSTR what, const CString& path)
    {
        LogPrintf(LOG_LEVEL_ERROR,
                  _T("Encoder task of %s not sent: the %s cannot be passed whole (%d characters): %s\n"),
                  (LPCTSTR)S->m_strSourcePath, what, path.GetLength(), (LPCTSTR)path);
        memset(&record, 0, sizeof(record));
    };

    // 2. Input paths.
    if (g_appSetting.m_bCombine)
    {
        // The job's own ticked rows: a file dropped while the job runs is none of its inputs.
        for (int slot = 0; slot < static_cast<int>(ticked.size()); ++slot)
        {
            if (!SetTaskInputSlot(task, slot, ticked[slot]->m_strSourcePath))
            {
                S->m_nFailureReason = JOB_FAILURE_UNREADABLE;
                return refuse(_T("input path"), ticked[slot]->m_strSourcePath);
            }
        }
    }
    else if (!SetTaskInputPath(task, S->m_strSourcePath))
    {
        // The path has no form the encoder can open (nor a short name: the file may have gone).
        S->m_nFailureReason = JOB_FAILURE_UNREADABLE;
        return refuse(_T("input path"), S->m_strSourcePath);
    }

    // The values of the profile; a DVD job replaces the ones its title set must share.
    CString sizeText = P->m_videoSize.m_current.m_strValue;
    CString aspectText = P->m_aspect.m_current.m_strValue;
    CString frameRate = P->m_frameRate.m_current.m_strValue;
    CString sampleRate = P->m_sampleRate.m_current.m_strValue;
    CString channels = P->m_channels.m_current.m_strValue;
    if (P->m_nID == DVD_PROFILE_ID)
    {
        const float jobAspect = !ticked.empty() ? ticked[0]->m_fAspect : S->m_fAspect;
        const struDvdTitleFormat dvd =
            ComputeDvdTitleFormat(P->m_tvMode.m_current.m_strValue, aspectText, jobAspect, channels);
        sizeText = dvd.strSize;
        aspectText = dvd.strAspect;
        frameRate = dvd.strFrameRate;
        sampleRate = dvd.strSampleRate;
        channels = dvd.strChannels;
    }

    // 3. Output, format, video values, company and ID3 texts (for every profile).
    if (!SetRecordText(task.szOutputPath, S->m_strOutputPath)) return refuse(_T("output path"), S->m_strOutputPath);
    SetRecordText(task.szFormat, P->m_strFormat);
    SetRecordText(task.szVideoCodec, P->m_videoCodec.m_current.m_strValue);
    SetRecordText(task.szVideoBitrate, P->m_videoBitrate.m_current.m_strValue);
    SetRecordText(task.szAspect, aspectText);
    SetRecordText(task.szCompany, L"VQ Software");
    // A tag longer than its field is kept as far as it goes (the settings hold 259 characters).
    SetTagText(task.szId3Author, g_appSetting.m_szId3Author);
    SetTagText(task.szId3Album, g_appSetting.m_szId3Album);
    SetTagText(task.szId3Genre, g_appSetting.m_szId3Genre);
    SetTagText(task.szId3Year, g_appSetting.m_szId3Year);
    SetTagText(task.szId3Comment, g_appSetting.m_szId3Comment);
    SetTagText(task.szId3Track, g_appSetting.m_szId3Track);

    // 4. Geometry.
    struEncodeGeometryInput in;
    in.nWidth = S->m_nWidth;
    in.nHeight = S->m_nHeight;
    in.fAspect = S->m_fAspect;
    in.bCropped = S->m_bCropped;
    in.rcCrop = S->m_rcCrop;
    in.strSizeText = sizeText;
    in.strAspectText = aspectText;
    in.nVideoAspect = g_appSetting.m_nVideoAspect;
    in.nProfileId = P->m_nID;
    in.bCombine = g_appSetting.m_bCombine;
    const struEncodeGeometry geometry = ComputeEncodeGeometry(in);
    SetRecordText(task.szPictureSize, geometry.strPictureSize);
    SetRecordText(task.szFrameSize, geometry.strFrameSize);
    SetRecordText(task.szCrop, geometry.strCrop);
    task.nOutWidth = geometry.nOutWidth;
    task.nOutHeight = geometry.nOutHeight;
    S->m_nOutWidth = task.nOutWidth;
    S->m_nOutHeight = task.nOutHeight;

    // 5. Frame rate, sound, TV mode, volume.
    SetRecordText(task.szFrameRate, frameRate);
    SetRecordText(task.szAudioCodec, P->m_audioCodec.m_current.m_strValue);
    SetRecordText(task.szAudioBitrate, P->m_audioBitrate.m_current.m_strValue);
    SetRecordText(task.szSampleRate, sampleRate);
    SetRecordText(task.szChannels, channels);
    task.nTvMode = P->m_tvMode.m_current.m_nIndex;
    task.fVolume = P->m_fVolume;

    // 6. Split by length.
    const int splitSeconds = SplitSecondsForOption(g_appSetting.m_nSplitOption);
    task.bSplit = splitSeconds != 0 ? 1 : 0;
    task.nSplitSeconds = splitSeconds;

    // 7. Time range.
    const struEncodeTimeRange range = ComputeEncodeTimeRange(S->m_bTrimEnabled, S->m_dTrimStart, S->m_dTrimEnd);
    task.dLength = range.dLength;
    task.dStart = range.dStart;
    task.dEnd = range.dEnd;

    // 8. Output folder and the source's container.
    if (!SetRecordText(task.szOutputFolder, g_appSetting.m_szOutputFolder))
        return refuse(_T("output folder"), g_appSetting.m_szOutputFolder);
    task.nAlwaysOne = 1;
    task.nProfileId = P->m_nID;
    task.nFileFormat = S->m_nFileFormat;
    task.fProbeValue = S->m_fProbeValue;
    task.bSplitVobs = g_appSetting.m_bSplitVobs != 0 ? 1 : 0;
    task.bDeinterlace = g_appSetting.m_bDeinterlace != 0 ? 1 : 0;

    // 9. Overlay. The last task's file name is dropped first, so that a failed composition never
    // sends the encoder a stale (or already deleted) file.
    S->m_strOverlayFile.Empty();
    if (S->m_bWatermarkEnabled)
    {
        if (ComposeWatermarkOverlay(S, task.nOutWidth, task.nOutHeight, sizeText == _T("Original")))
        {
            if (!SetRecordText(task.szOverlayFile, S->m_strOverlayFile))
            {
                ::DeleteFileW(S->m_strOverlayFile);
                const CString overlay = S->m_strOverlayFile;
                S->m_strOverlayFile.Empty();
                return refuse(_T("overlay file"), overlay);
            }
            task.nOverlayHeight = task.nOutHeight;
        }
        else
        {
            LogPrintf(LOG_LEVEL_ERROR, _T("Compose watermark overlay failed, file:%s\n"), (LPCTSTR)S->m_strSourcePath);
            S->m_strOverlayFile.Empty();
        }
    }

    // 10. Threads per task. 11. No source carries subtitles: the subtitle fields stay empty.
    task.nThreads = g_appSetting.m_nMultiThread;

    // The names this task writes its files under until it has completed: the number Start gave
    // the task, under which none is another task's name or a file already (that one is not the
    // task's, and its files go beside it), passed in the task so that the encoder writes exactly
    // these. A file that took one of them since Start moves the task on to the next number that
    // is as free. They alone are the program's to remove should the task fail or be stopped; a
    // final name never is.
    std::vector<const struCSourceInfo*> inputs;
    if (g_appSetting.m_bCombine)
        inputs.assign(ticked.begin(), ticked.end());
    else
        inputs.push_back(S);
    const struTaskOutputs outputs = TaskOutputsOf(inputs, splitSeconds, task.bSplitVobs != 0);
    const auto exists = [](const CString& name)
    {
        return ::GetFileAttributesW(name) != INVALID_FILE_ATTRIBUTES;
    };
    const std::vector<CString> startNames = TaskUnfinishedOutputFiles(outputs, S->m_nUnfinishedNumber);
    int unfinishedNumber = S->m_nUnfinishedNumber;
    if (S->m_nUnfinishedNumber < 0 || std::any_of(startNames.begin(), startNames.end(), exists))
    {
        // Only when a file took a name since Start: the next number must also keep apart from
        // every other task of the job, all its ticked rows.
        COutputNameSet otherTasks;
        if (!g_appSetting.m_bCombine)
            for (const struCSourceInfo* other : JobCheckedSources(INT_MAX))
            {
                if (other == S) continue;
                for (const CString& name : TaskOutputFiles(other->m_taskOutputs, other->m_nUnfinishedNumber))
                    otherTasks.Add(name);
            }
        unfinishedNumber = FreeUnfinishedNumber(
            outputs, [&](const CString& name) { return otherTasks.Contains(name) || exists(name); },
            S->m_nUnfinishedNumber);
    }
    if (unfinishedNumber < 0)
    {
        LogPrintf(LOG_LEVEL_ERROR, _T("Encoder task of %s not sent: every unfinished name of %s is taken\n"),
                  (LPCTSTR)S->m_strSourcePath, (LPCTSTR)S->m_strOutputPath);
        memset(&record, 0, sizeof(record));
        return;
    }
    task.nUnfinishedNumber = unfinishedNumber;
    S->m_ownedOutputs = TaskUnfinishedOutputFiles(outputs, unfinishedNumber);
    S->m_taskOutputs = outputs;
    S->m_nUnfinishedNumber = unfinishedNumber;

    // 12. Source container and codecs, the audio track, the client's state.
    task.nFileFormat2 = S->m_nFileFormat;
    pClient->SetState(ENCODER_CONVERTING);
    pClient->SetTaskId(nRow);
    // Same-sized fields: copied whole, the last byte kept 0 (the record was zeroed).
    static_assert(sizeof(task.szSrcVideoCodec) == sizeof(S->m_szVideoCodec), "codec names are alike");
    memcpy(task.szSrcVideoCodec, S->m_szVideoCodec, sizeof(task.szSrcVideoCodec) - 1);
    memcpy(task.szSrcAudioCodec, S->m_szAudioCodec, sizeof(task.szSrcAudioCodec) - 1);
    task.fFrameRate = S->m_fFrameRate;
    const int selected = S->m_nSelectedTrack;
    if (selected == S->m_nDefaultTrack || selected < 0 || selected >= SOURCE_MAX_TRACK_IDS)
        task.nAudioTrackId = -1;
    else
        task.nAudioTrackId = S->m_nTrackIds[selected];

    // 13. Send, from this thread.
    if (!pClient->SendRecord())
    {
        // Not taken in time (the record send bound): the dispatcher ends the process and gives the
        // task to another. The record may still have reached it, so the task's unfinished names stay
        // the row's: the dispatcher removes what is under them once the process is seen to end.
        pClient->SetState(ENCODER_CRASHED);
    }
}
