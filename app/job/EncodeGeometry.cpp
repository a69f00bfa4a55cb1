// Picture geometry and time range of an encode task. Aspect and ratio arithmetic is done in
// single precision on values converted from int, and float-to-int conversions truncate toward
// zero: the sizes the encoder receives depend on both.
#include "app/job/EncodeGeometry.h"

namespace
{

const TCHAR kOriginal[] = _T("Original");
const TCHAR kKeepAspect[] = _T("Keep original aspect rate");

// A display aspect outside this range is "not given" by the probe.
bool IsKnownAspect(float fAspect) { return fAspect > 0.1f && fAspect < 10.0f; }

CString SizeText(int nWidth, int nHeight)
{
    CString text;
    text.Format(_T("%dx%d"), nWidth, nHeight);
    return text;
}

// The source's frame stretched to its display aspect (one side grows, the other stays).
void CorrectAspect(int W, int H, float G, int& aw, int& ah)
{
    aw = W;
    ah = H;
    const float A = static_cast<float>(W) / static_cast<float>(H);
    if (!IsKnownAspect(G) || (A >= G - 0.01f && A <= G + 0.01f)) return;
    if (G < A)
        ah = static_cast<int>(static_cast<float>(W) / G);
    else
        aw = static_cast<int>(G * static_cast<float>(H));
}

// The crop rectangle stretched by the ratio between the frame's shape and its display aspect,
// rounded up to 4. Without a known display aspect the crop keeps its own shape.
void StretchCrop(int W, int H, float G, int cw, int ch, int& sw, int& sh)
{
    sw = cw;
    sh = ch;
    if (IsKnownAspect(G))
    {
        const float A = static_cast<float>(W) / static_cast<float>(H);
        if (G < A)
            sh = static_cast<int>(((A - G) / A + 1.0f) * static_cast<float>(ch));
        else
            sw = static_cast<int>(((G - A) / A + 1.0f) * static_cast<float>(cw));
    }
    sw = RoundUpTo4(sw);
    sh = RoundUpTo4(sh);
}

CString CropText(const RECT& rc)
{
    CString text;
    text.Format(_T("%d:%d:%d:%d"), static_cast<int>(rc.right - rc.left), static_cast<int>(rc.bottom - rc.top),
                static_cast<int>(rc.left), static_cast<int>(rc.top));
    return text;
}

float Ratio(int a, int b) { return static_cast<float>(a) / static_cast<float>(b); }

} // namespace

int RoundUpTo4(int nValue) { return nValue <= 0 ? 0 : (nValue + 3) / 4 * 4; }

BOOL ParseSizeText(const CString& strText, int& nWidth, int& nHeight)
{
    const int x = strText.Find(_T('x'));
    if (x <= 0 || x + 1 >= strText.GetLength()) return FALSE;
    const CString left = strText.Left(x), right = strText.Mid(x + 1);
    if (left.SpanIncluding(_T("0123456789")).GetLength() == 0) return FALSE;
    if (right.SpanIncluding(_T("0123456789")).GetLength() == 0) return FALSE;
    nWidth = _ttoi(left);
    nHeight = _ttoi(right);
    return TRUE;
}

struEncodeGeometry ComputeEncodeGeometry(const struEncodeGeometryInput& in)
{
    struEncodeGeometry out;
    const int W = in.nWidth, H = in.nHeight;
    const float G = in.fAspect;
    const bool original = in.strSizeText == kOriginal;
    const bool keep = in.strAspectText == kKeepAspect;
    // An empty crop rectangle crops nothing (and would leave nothing to scale).
    const int cw = in.rcCrop.right - in.rcCrop.left, ch = in.rcCrop.bottom - in.rcCrop.top;
    const bool cropped = in.bCropped && cw > 0 && ch > 0;
    int tw = 0, th = 0;
    const bool sized = !original && ParseSizeText(in.strSizeText, tw, th);

    const bool audioProfile = in.nProfileId >= 300;
    const bool noPicture = W <= 0 || H <= 0;
    // A source without a picture (a sound file) to an audio format: there is no picture to pass
    // ("0x0" would name one of no size).
    if (noPicture && audioProfile)
    {
        out.strFrameSize = kOriginal;
        return out;
    }
    // Case 2, audio formats: the picture (if any) is passed as it is.
    if (in.nVideoAspect == 0 && audioProfile)
    {
        out.strPictureSize = SizeText(W, H);
        out.strFrameSize = kOriginal;
        out.nOutWidth = W;
        out.nOutHeight = H;
        return out;
    }
    // A source without a picture with a video profile: the encoder makes a blank picture of the
    // profile's size; there is no shape to keep or correct.
    if (noPicture)
    {
        out.strPictureSize = out.strFrameSize = sized ? SizeText(tw, th) : CString(kOriginal);
        out.nOutWidth = sized ? tw : 0;
        out.nOutHeight = sized ? th : 0;
        return out;
    }

    // Case 1: zoom to full screen.
    if (in.nVideoAspect == 1)
    {
        int w = 0, h = 0;
        if (sized)
        {
            w = tw;
            h = th;
        }
        else if (cropped)
            StretchCrop(W, H, G, cw, ch, w, h);
        else
            CorrectAspect(W, H, G, w, h);
        out.strPictureSize = out.strFrameSize = SizeText(w, h);
        out.nOutWidth = w;
        out.nOutHeight = h;
        if (cropped) out.strCrop = CropText(in.rcCrop);
        return out;
    }

    // Case 2: the source's own size and shape.
    if (in.nVideoAspect == 0 && original && keep && !cropped)
    {
        int aw = 0, ah = 0;
        CorrectAspect(W, H, G, aw, ah);
        out.nOutWidth = W;
        out.nOutHeight = H;
        if (aw == W && ah == H && !in.bCombine)
        {
            out.strPictureSize = out.strFrameSize = kOriginal;
            return out;
        }
        int w = 0, h = 0;
        if (Ratio(W, H) > Ratio(aw, ah))
        {
            w = static_cast<int>(static_cast<float>(H) * static_cast<float>(aw) / static_cast<float>(ah));
            h = H;
        }
        else
        {
            w = W;
            h = static_cast<int>(static_cast<float>(W) * static_cast<float>(ah) / static_cast<float>(aw));
        }
        w = RoundUpTo4(w);
        h = RoundUpTo4(h);
        if (w > W) w = W;
        if (h > H) h = H;
        out.strPictureSize = SizeText(w, h);
        out.strFrameSize = SizeText(W, H);
        return out;
    }

    // Case 3, the general case: the target frame, the source picture's shape, the picture fitted.
    int aw = 0, ah = 0;
    if (cropped)
        StretchCrop(W, H, G, cw, ch, aw, ah);
    else
        CorrectAspect(W, H, G, aw, ah);
    if (!sized)
    {
        tw = cropped ? aw : W;
        th = cropped ? ah : H;
    }
    int w = tw, h = th;
    if (th > 0 && tw > 0 && aw > 0 && ah > 0)
    {
        const float D =
            in.strAspectText == _T("16:9") ? 16.0f / 9.0f : (in.strAspectText == _T("4:3") ? 4.0f / 3.0f : 0.0f);
        // Any aspect text other than the two shapes keeps the source's shape (a zero target
        // aspect would squash the picture to no height).
        if (keep || D == 0.0f)
        {
            if (Ratio(tw, th) > Ratio(aw, ah))
            {
                w = static_cast<int>(static_cast<float>(th) * static_cast<float>(aw) / static_cast<float>(ah));
                h = th;
            }
            else
            {
                w = tw;
                h = static_cast<int>(static_cast<float>(tw) * static_cast<float>(ah) / static_cast<float>(aw));
            }
        }
        else
        {
            const float R = Ratio(aw, ah);
            if (D > R)
            {
                w = static_cast<int>(static_cast<float>(tw) * R / D);
                h = th;
            }
            else
            {
                w = tw;
                h = static_cast<int>(static_cast<float>(th) * D / R);
            }
        }
    }
    w = RoundUpTo4(w);
    h = RoundUpTo4(h);
    if (cropped) out.strCrop = CropText(in.rcCrop);
    out.strPictureSize = SizeText(w, h);
    out.strFrameSize = SizeText(tw, th);
    out.nOutWidth = tw;
    out.nOutHeight = th;
    return out;
}

struEncodeTimeRange ComputeEncodeTimeRange(BOOL bTrimmed, double dTrimStart, double dTrimEnd)
{
    struEncodeTimeRange range;
    range.dLength = dTrimEnd - dTrimStart;
    if (!bTrimmed) return range;
    const float early = 0.3f;
    range.dEnd = dTrimEnd;
    if (dTrimStart - early > 0)
    {
        range.dStart = dTrimStart - early;
        range.dLength = dTrimEnd - (dTrimStart - early);
    }
    else
        range.dStart = dTrimStart;
    return range;
}

int SplitSecondsForOption(int nSplitOption)
{
    static const int kSeconds[] = {0, 600, 1200, 2400};
    return nSplitOption >= 0 && nSplitOption < 4 ? kSeconds[nSplitOption] : 0;
}

struDvdTitleFormat ComputeDvdTitleFormat(const CString& strTvModeText, const CString& strAspectText, float fJobAspect,
                                         const CString& strChannelsText)
{
    struDvdTitleFormat format;
    const bool pal = strTvModeText.CompareNoCase(_T("PAL")) == 0;
    format.strSize = pal ? _T("720x576") : _T("720x480");
    format.strFrameRate = pal ? _T("25") : _T("29.97");
    if (strAspectText == _T("16:9") || strAspectText == _T("4:3"))
        format.strAspect = strAspectText;
    else // the shape nearer to the first source's: 16:9 from halfway between 4:3 and 16:9 up
        format.strAspect =
            IsKnownAspect(fJobAspect) && fJobAspect >= (16.0f / 9.0f + 4.0f / 3.0f) / 2.0f ? _T("16:9") : _T("4:3");
    format.strSampleRate = _T("48000");
    format.strChannels =
        strChannelsText == _T("Mono") || strChannelsText == _T("Stereo") || strChannelsText == _T("5.1")
            ? strChannelsText
            : CString(_T("Stereo"));
    return format;
}
