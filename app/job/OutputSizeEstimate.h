#pragma once
// The estimated output size of a job, in MB: one computation for the figure the customisation
// dialog's disc gauge shows and the one the main window checks the free space with at Start, so
// that one job gets one figure.
#include <afx.h>
#include <afxtempl.h>

class AVOutputProfile;
class ValueList;
struct struCSourceInfo;

// A bit-rate row's text read as kbit/s: the number it starts with (text after it is ignored), 0
// for a row the list does not hold.
double BitrateRowKbps(const ValueList& list, int nRow);
// The current row's rate; 0 when the list holds no rows.
double CurrentBitrateKbps(const ValueList& list);

// One source converted with a profile at the given bit rates: (video + audio) kbit/s times the
// selected length, in MB. Profiles 307 and 308 count 172 kbit/s of audio and no video.
double EstimateSourceOutputMB(const AVOutputProfile& profile, double dVideoKbps, double dAudioKbps,
                              const struCSourceInfo& source);

// The ticked sources with a profile at the given bit rates; sources of formats whose encoder
// writes about twice the nominal rate (au, amr, m4a, wav, and 3ggp/3ggp2 with amr_nb audio) count
// twice.
double EstimateJobOutputMB(const AVOutputProfile& profile, double dVideoKbps, double dAudioKbps,
                           const CTypedPtrArray<CPtrArray, struCSourceInfo*>& sources);

// The size of a folder as a DVD job checks it against the disc: the sum of the whole MB of the
// files directly in the folder (sub-folders are not entered).
double GetFolderSizeMB(CString strFolder);
