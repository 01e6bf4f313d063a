// Disc identification: a non-visual component that names the disc in an optical drive so a
// program can recognise a disc it has seen before. Audio CDs get the CDDB disc ID, an
// 8-digit CD ID and the CDDB query text, from the table of contents read from the drive;
// DVDs get a CRC-based ID of 8 to 32 hexadecimal digits over VIDEO_TS/VIDEO_TS.IFO.
//
// The drive list is built once, in Loaded; until then every operation gives its empty
// result. Drives are those of the platform's drive namespace (drives/DriveNamespace.h),
// virtual drives included. All calls run on the caller's thread and may block for the
// drive requests' time-outs (5 s for a TOC, 2 s per drive's INQUIRY at load) and for
// reading the IFO file.
#pragma once

#include "disc/DiscCrc.h"
#include "drives/DriveVolume.h"

#include "vcl/Classes.h"

#include <QChar>
#include <QString>
#include <array>
#include <cstdint>

// One MSF address of the table of contents.
struct TTOC {
    uint8_t M = 0; // minutes
    uint8_t S = 0; // seconds
    uint8_t F = 0; // frames, 75 a second
    // 32-bit Boolean: -1 (all bits set) when the track holds audio, 0 otherwise.
    int32_t AudioTrack = 0;
};

struct TCdToc {
    uint8_t TracksOnCD = 0;
    TTOC LeadOut;                // its AudioTrack is always false
    std::array<TTOC, 100> Tracks; // index 0 = first track
};

struct TCdRom {
    uint8_t HaId = 0;   // host adapter (port) number
    uint8_t Target = 0; // SCSI target id
    uint8_t Lun = 0;
    QString Vendor;
    QString ProductId;
    QString Revision;
    QString VendorSpec;
    QString Description; // Vendor + ProductId + Revision
    QChar DriveLetter;   // upper case
};

struct TCdRoms {
    uint8_t ActiveCdRom = 0; // not used by the component
    uint8_t CdRomCount = 0;
    std::array<TCdRom, 26> CdRom; // in drive-letter order
};

// The largest VIDEO_TS.IFO a DVD ID is computed from: the file of a real disc is a few
// hundred kilobytes at most, and a larger one is read whole into memory.
constexpr qint64 kMaxIfoBytes = 4 << 20;

enum TDiskType { dtAudioCD, dtDVD };

// Number of hexadecimal digits of a DVD ID.
enum TDvdIDLen { dl8, dl16, dl24, dl32 };

class TVxDiskID : public vcl::TComponent {
public:
    explicit TVxDiskID(vcl::TComponent *AOwner);

    void Loaded() override;

    // Fills CdRoms with the optical drives and their INQUIRY identity; always true.
    bool GetCdRomDrives(TCdRoms &CdRoms);
    // The drive's table of contents; only in dtAudioCD mode after loading, false otherwise
    // or on any failure. Throws "Invalid drive letter" for a character that is no letter.
    bool ReadCdTOC(QChar DriveLetter, TCdToc &Toc);
    // The CDDB disc ID of the CD in the drive; 0 when it cannot be read.
    uint32_t CalcDiscID(QChar DriveLetter);
    // CalcDiscID as 8 upper-case hexadecimal digits; empty for 0.
    QString GetCDID(QChar DriveLetter);
    // "ID tracks start-frame... lead-out-seconds"; empty when GetCDID is empty.
    QString GetCDDBID(QChar DriveLetter);
    // The DVD ID, 8 to 32 digits by DvdIDLength; empty when it cannot be computed, or the
    // IFO file is larger than kMaxIfoBytes.
    QString GetDvdID(QChar DriveLetter);
    // The DVD ID of the volume a player opened by FileName, read as the DVD navigator
    // reads it (drives/DvdVolumeName.h: a drive letter, a VIDEO_TS.IFO file, a VIDEO_TS
    // folder or its parent, a disc image): the ID of its drive when the volume is an
    // optical drive of the drive namespace, else the same digest of its own VIDEO_TS.IFO.
    // Empty outside dtDVD mode or when the file cannot be read.
    QString GetVolumeDvdID(const QString &FileName);

    TDiskType DiskType() const { return FDiskType; }
    void SetDiskType(TDiskType Value) { FDiskType = Value; }
    TDvdIDLen DvdIDLength() const { return FDvdIDLen; }
    void SetDvdIDLength(TDvdIDLen Value) { FDvdIDLen = Value; }

private:
    QString DvdIDOf(drives::TDriveFile &file);
    // Index of the letter's entry in the drive list, -1 when it has none.
    int DriveIndex(QChar DriveLetter) const;

    bool FLoaded = false;
    TCdRoms FCdRoms;
    TDiskType FDiskType = dtAudioCD;
    TDvdIDLen FDvdIDLen = dl32;
    TCdToc FCdToc;
    TDiscCrc FCrc;
};
