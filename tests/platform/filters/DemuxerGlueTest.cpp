// The demuxer reading through a byte source (what the splitter gives it over the pull
// pin): a real recording from memory, sources that fail or hold no media, and the abort
// that makes a read on the reader thread give up.
#include "MediaFixtures.h"

#include "filters/ffmpeg/Demuxer.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

class TMemorySource final : public ff::ByteSource {
public:
    explicit TMemorySource(QByteArray bytes, bool failReads = false) : FBytes(std::move(bytes)), FFailReads(failReads) {}
    int64_t Length() override { return FBytes.size(); }
    int ReadAt(int64_t position, uint8_t *buffer, int size) override
    {
        if (FFailReads)
            return -1;
        if (position >= FBytes.size())
            return 0;
        const int n = static_cast<int>(std::min<int64_t>(size, FBytes.size() - position));
        std::memcpy(buffer, FBytes.constData() + position, static_cast<std::size_t>(n));
        return n;
    }

private:
    QByteArray FBytes;
    bool FFailReads;
};

QByteArray Recording(const char *name)
{
    QFile file(fixtures::Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Packets read until the demuxer reports the end or a failure.
int ReadAll(ff::Demuxer &demuxer)
{
    ff::PacketPtr packet = ff::MakePacket();
    int packets = 0;
    while (demuxer.ReadPacket(packet.get()) >= 0) {
        ++packets;
        av_packet_unref(packet.get());
    }
    return packets;
}

TEST(DemuxerGlue, ARecordingInMemoryOpensAndReadsToItsEnd)
{
    TMemorySource source(Recording("mpeg2.mpg"));
    ASSERT_GT(source.Length(), 0);
    std::string error;
    const std::unique_ptr<ff::Demuxer> demuxer = ff::Demuxer::Open(source, &error);
    ASSERT_TRUE(demuxer) << error;
    EXPECT_GT(demuxer->StreamCount(), 0);
    EXPECT_GT(demuxer->Duration(), 0);
    EXPECT_GT(ReadAll(*demuxer), 10);
}

TEST(DemuxerGlue, SourcesWithoutMediaAreRefusedWithAReason)
{
    const struct {
        const char *Name;
        QByteArray Bytes;
        bool FailReads;
    } cases[] = {
        {"reads fail", Recording("mpeg2.mpg"), true},
        {"no bytes", QByteArray(), false},
        {"text", QByteArray(4096, 'x'), false},
    };
    for (const auto &c : cases) {
        TMemorySource source(c.Bytes, c.FailReads);
        std::string error;
        EXPECT_EQ(ff::Demuxer::Open(source, &error), nullptr) << c.Name;
        EXPECT_FALSE(error.empty()) << c.Name;
    }
}

TEST(DemuxerGlue, AnAbortedDemuxerFailsItsReadsUntilTheAbortIsCleared)
{
    TMemorySource source(Recording("mpeg2.mpg"));
    std::string error;
    const std::unique_ptr<ff::Demuxer> demuxer = ff::Demuxer::Open(source, &error);
    ASSERT_TRUE(demuxer) << error;
    const int whole = ReadAll(*demuxer);
    ASSERT_TRUE(demuxer->Seek(0));
    demuxer->Abort(true);
    // Packets already buffered may still come; reading on soon fails instead of going on.
    EXPECT_LT(ReadAll(*demuxer), whole / 2);
    demuxer->Abort(false);
    ASSERT_TRUE(demuxer->Seek(0));
    EXPECT_EQ(ReadAll(*demuxer), whole);
}

} // namespace
