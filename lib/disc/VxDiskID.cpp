#include "VxDiskID.h"

#include "RawToc.h"

#include "drives/DriveDevice.h"
#include "drives/DriveNamespace.h"
#include "drives/DriveVolume.h"
#include "drives/DvdVolumeName.h"
#include "vcl/SysUtils.h"

#include <QByteArray>
#include <cstring>

namespace {

// READ TOC with MSF addresses, format 0, from track 0, allocation length 804.
constexpr uint8_t kReadTocCdb[10] = {0x43, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x24, 0x00};
constexpr int kReadTocTimeout = 5;
// INQUIRY with allocation length 100.
constexpr uint8_t kInquiryCdb[6] = {0x12, 0x00, 0x00, 0x00, 0x64, 0x00};
constexpr int kInquiryLength = 100;
constexpr int kInquiryTimeout = 2;

constexpr int kDvdReadBlock = 2048;

QString Hex8(uint32_t value) { return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper(); }

// Lower-case letters (and anything above 'Z') are lowered by 32, as the drive letter is.
char16_t UpperLetter(QChar letter)
{
    const char16_t c = letter.unicode();
    return c > u'Z' ? static_cast<char16_t>(c - 32) : c;
}

bool IsDriveLetter(QChar letter)
{
    const char16_t u = UpperLetter(letter);
    return u >= u'A' && u <= u'Z';
}

int DigitSum(int value)
{
    int sum = 0;
    for (; value > 0; value /= 10)
        sum += value % 10;
    return sum;
}

int Seconds(const TTOC &t) { return t.M * 60 + t.S; }

// Reads the TOC with the driver's own request on a handle with read access alone.
bool ReadTocThroughDriver(QChar letter, uint8_t (&raw)[kRawTocLength])
{
    drives::TDriveDevice device;
    if (!device.Open(letter, drives::TDriveAccess::daRead))
        return false;
    std::memset(raw, 0, sizeof raw);
    return device.ReadToc(raw, kRawTocLength) == drives::TDriveError::deNone;
}

void Inquire(QChar letter, TCdRom &cdRom)
{
    drives::TDriveDevice device;
    if (!device.Open(letter, drives::TDriveAccess::daReadWrite))
        return;
    uint8_t data[kInquiryLength] {};
    if (device.CommandIn(kInquiryCdb, sizeof kInquiryCdb, data, kInquiryLength, kInquiryTimeout)
        != drives::TDriveError::deNone)
        return;
    // Single-byte text from byte 8 to the first zero byte: vendor (8 characters), product
    // (16), revision (4), vendor specific (20).
    const char *text = reinterpret_cast<const char *>(data + 8);
    const QString identity = vcl::FromAnsi(text, static_cast<qsizetype>(strnlen(text, kInquiryLength - 8)));
    cdRom.Vendor = identity.mid(0, 8);
    cdRom.ProductId = identity.mid(8, 16);
    cdRom.Revision = identity.mid(24, 4);
    cdRom.VendorSpec = identity.mid(28, 20);
    cdRom.Description = cdRom.Vendor + cdRom.ProductId + cdRom.Revision;
    if (const std::optional<drives::TScsiAddress> address = device.ScsiAddress()) {
        cdRom.HaId = address->PortNumber;
        cdRom.Target = address->TargetId;
        cdRom.Lun = address->Lun;
    }
}

} // namespace

TVxDiskID::TVxDiskID(vcl::TComponent *AOwner) : vcl::TComponent(AOwner) {}

void TVxDiskID::Loaded()
{
    vcl::TComponent::Loaded();
    GetCdRomDrives(FCdRoms);
    FLoaded = true;
}

bool TVxDiskID::GetCdRomDrives(TCdRoms &CdRoms)
{
    CdRoms = TCdRoms();
    for (const QChar letter : drives::LogicalDriveLetters()) {
        if (CdRoms.CdRomCount >= CdRoms.CdRom.size())
            break;
        if (drives::DriveKind(letter) == drives::TDriveKind::dkOptical)
            CdRoms.CdRom[CdRoms.CdRomCount++].DriveLetter = letter;
    }
    for (int i = 0; i < CdRoms.CdRomCount; ++i)
        Inquire(CdRoms.CdRom[i].DriveLetter, CdRoms.CdRom[i]);
    return true;
}

int TVxDiskID::DriveIndex(QChar DriveLetter) const
{
    if (!IsDriveLetter(DriveLetter))
        throw vcl::Exception(QStringLiteral("Invalid drive letter"));
    const QChar upper(UpperLetter(DriveLetter));
    for (int i = 0; i < FCdRoms.CdRomCount; ++i)
        if (FCdRoms.CdRom[i].DriveLetter == upper)
            return i;
    return -1;
}

bool TVxDiskID::ReadCdTOC(QChar DriveLetter, TCdToc &Toc)
{
    if (!FLoaded || FDiskType == dtDVD)
        return false;
    if (DriveIndex(DriveLetter) < 0)
        return false;
    drives::TDriveDevice device;
    if (!device.Open(DriveLetter, drives::TDriveAccess::daReadWrite))
        return false;
    uint8_t raw[kRawTocLength] {};
    switch (device.CommandIn(kReadTocCdb, sizeof kReadTocCdb, raw, kRawTocLength, kReadTocTimeout)) {
    case drives::TDriveError::deNone:
        break;
    case drives::TDriveError::deAccessDenied:
        device.Close();
        if (!ReadTocThroughDriver(DriveLetter, raw))
            return false;
        break;
    default:
        return false;
    }
    return ConvertRawToc(raw, Toc);
}

uint32_t TVxDiskID::CalcDiscID(QChar DriveLetter)
{
    if (!FLoaded || FDiskType == dtDVD)
        return 0;
    if (!ReadCdTOC(DriveLetter, FCdToc))
        return 0;
    const int tracks = FCdToc.TracksOnCD;
    int n = 0;
    for (int i = 0; i < tracks; ++i)
        n += DigitSum(Seconds(FCdToc.Tracks[i]));
    const int t = Seconds(FCdToc.LeadOut) - Seconds(FCdToc.Tracks[0]);
    return (static_cast<uint32_t>(n % 255) << 24) | (static_cast<uint32_t>(t) << 8) | static_cast<uint32_t>(tracks);
}

QString TVxDiskID::GetCDID(QChar DriveLetter)
{
    const uint32_t id = CalcDiscID(DriveLetter);
    return id == 0 ? QString() : Hex8(id);
}

QString TVxDiskID::GetCDDBID(QChar DriveLetter)
{
    const QString id = GetCDID(DriveLetter);
    if (id.isEmpty())
        return {};
    QString text = id + QLatin1Char(' ') + QString::number(FCdToc.TracksOnCD);
    for (int i = 0; i < FCdToc.TracksOnCD; ++i) {
        const TTOC &t = FCdToc.Tracks[i];
        text += QLatin1Char(' ') + QString::number(t.M * 4500 + t.S * 75 + t.F);
    }
    return text + QLatin1Char(' ') + QString::number(Seconds(FCdToc.LeadOut));
}

QString TVxDiskID::GetDvdID(QChar DriveLetter)
{
    if (FDiskType != dtDVD || !FLoaded || !IsDriveLetter(DriveLetter))
        return {};
    if (!drives::DriveReady(DriveLetter) || DriveIndex(DriveLetter) < 0)
        return {};
    drives::TDriveFile file;
    if (!file.Open(DriveLetter, QStringLiteral("VIDEO_TS/VIDEO_TS.IFO")))
        return {};
    return DvdIDOf(file);
}

QString TVxDiskID::GetVolumeDvdID(const QString &FileName)
{
    if (FDiskType != dtDVD)
        return {};
    const std::optional<drives::TDvdVolumeName> volume = drives::ResolveDvdVolume(FileName);
    if (!volume)
        return {};
    if (!volume->Letter.isNull() && DriveIndex(volume->Letter) >= 0)
        return GetDvdID(volume->Letter);
    drives::TDriveFile file;
    if (!file.OpenOnVolume(volume->Path, QStringLiteral("VIDEO_TS/VIDEO_TS.IFO")))
        return {};
    return DvdIDOf(file);
}

QString TVxDiskID::DvdIDOf(drives::TDriveFile &file)
{
    if (file.Size() > kMaxIfoBytes)
        return {};
    QByteArray buffer;
    for (;;) {
        char block[kDvdReadBlock];
        const qint64 got = file.Read(block, kDvdReadBlock);
        // The size is checked again as the file is read, since it may grow meanwhile.
        if (got < 0 || buffer.size() + got > kMaxIfoBytes)
            return {};
        buffer.append(block, got);
        if (got < kDvdReadBlock)
            break;
    }
    // Each further group covers a cut of the buffer as the previous group left it:
    // 3/4 of it, then half of that, then a quarter of that.
    auto crcOfFirst = [&](qsizetype length) {
        return FCrc.Of(reinterpret_cast<const uint8_t *>(buffer.constData()), static_cast<size_t>(length));
    };
    qsizetype length = buffer.size();
    QString id = Hex8(crcOfFirst(length));
    if (FDvdIDLen >= dl16) {
        length = 3 * length / 4;
        id += Hex8(crcOfFirst(length));
    }
    if (FDvdIDLen >= dl24) {
        length /= 2;
        id += Hex8(crcOfFirst(length));
    }
    if (FDvdIDLen == dl32) {
        length /= 4;
        id += Hex8(crcOfFirst(length));
    }
    return id;
}
