// The messages between the DVD Navigator and its navigation process, which runs
// libdvdread and libdvdnav for one volume. One request, one reply, in order, over a
// sequenced-packet socket pair (each message arrives whole or not at all).
#pragma once

#include <cstdint>

namespace dvd::navigation {

enum class TOp : std::uint32_t {
    Open,         // text: the resolved volume path; reply: Status = HRESULT, payload TFacts
    NextBlock,    // reply: Status = libdvdnav status, A = event, B = length, payload the buffer;
                  // at a nav packet the PCI and DSI follow the block (TNavPacket)
    Readable,     // whether the volume's information files still read
    StillSkip,
    WaitSkip,
    Reset,
    Stop,
    PartPlay,     // A title, B part
    TitlePlay,    // A title
    TimeSearch,   // Wide: 90 kHz time
    MenuCall,     // A: libdvdnav's menu id
    GoUp,
    ButtonActivate,
    ButtonSelectAndActivate, // A button
    ButtonSelect, // A: 0 upper, 1 lower, 2 left, 3 right
    MouseSelect,  // A x, B y
    MouseActivate,
    Highlight,    // reply A: the current button
    TitleInfo,    // reply A title, B part
    AngleInfo,    // reply A angle, B angles
    CurrentTime,  // reply Wide
    Domain,       // reply A: 1 title, 2 title set menu, 3 video manager menu, 0 otherwise
    Restrictions, // reply A: libdvdnav's user operation bits
    Titles,       // reply A
    Parts,        // A title; reply A
    AudioFormat,  // A logical stream; reply A
    AudioLogical, // A logical stream; reply A: the physical stream or -1
    SpuLogical,
    ActiveAudio,  // reply A
    ActiveSpu,
    AudioLanguage, // A stream; reply A: the two-letter code as a number
    SpuLanguage,
    TitleDuration, // A title; reply A chapters, Wide the duration
    AudioLanguageSelect, // text: a two-letter code
};

struct TRequest {
    TOp Op = TOp::Readable;
    std::int32_t A = 0, B = 0;
    std::int64_t Wide = 0;
    char Text[4096] = {}; // sent only as far as needed
};

struct TReply {
    std::int32_t Status = 0;
    std::int32_t A = 0, B = 0;
    std::int64_t Wide = 0;
    // A payload follows the reply in the same message.
};

// What the navigator asks of the volume's information files, read once in the process.
struct TFacts {
    std::uint64_t DiscId = 0;
    std::int32_t TitleSets = 0;
    std::int32_t Titles = 0;
    std::int32_t Volumes = 1, ThisVolume = 1, Side = 1;
    std::int32_t FirstAudioKind = 0;
    // Index 0: the video manager's pictures (as the title set of the first title, when
    // the title table names one); 1..99 the title sets'.
    bool Pal[100] = {};
    bool Wide[100] = {};
    // Bit n: the table holds an entry program chain for menu n (the DVD interfaces' ids).
    std::uint16_t VmgMenus = 0;
    std::uint16_t TitleSetMenus[100] = {};
    std::uint16_t Chapters[100] = {}; // of titles 1..99
    std::uint8_t TitleSetOf[100] = {}; // the title set of titles 1..99
    char Path[4096] = {};             // the volume as libdvdnav opened it
};

} // namespace dvd::navigation
