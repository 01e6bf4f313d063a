// The ffdshow parameter sequence and its ok flag, observed through the decoder's journal.
#include "ConfigFixture.h"

#include "outside/FFDShowDecoder.h"
#include "outside/OutsideClasses.h"

#include <map>

using namespace config_test;
using outside::TParamWrite;

namespace {

const std::vector<std::pair<UINT, INT>> kSequence = {
    {3, 0},    {2313, 0}, {76, 1},   {98, 1},   {1013, 5}, {1012, 5}, {1001, 1}, {1002, 1},
    {1003, 1}, {1005, 1}, {1006, 1}, {1007, 1}, {1008, 1}, {1011, 1}, {1017, 1}, {1015, 1},
};

// A decoder that answers some parameters with a result of its own.
class TAnsweringDecoder : public outside::TFFDShowDecoder {
public:
    explicit TAnsweringDecoder(std::map<UINT, HRESULT> answers) : FAnswers(std::move(answers)) {}
    HRESULT putParam(UINT id, INT value) override {
        const auto found = FAnswers.find(id);
        if (found == FAnswers.end()) return TFFDShowDecoder::putParam(id, value);
        Record(id, value, found->second);
        return found->second;
    }

private:
    std::map<UINT, HRESULT> FAnswers;
};

std::vector<UINT> Ids(const std::vector<TParamWrite> &journal) {
    std::vector<UINT> ids;
    for (const TParamWrite &w : journal) ids.push_back(w.Id);
    return ids;
}

class FFDShowConfigTest : public ConfigTest {};

TEST_F(FFDShowConfigTest, WritesTheWholeSequenceInOrder) {
    const ComPtr<IBaseFilter> decoder = Create(CLSID_ffdshowVideo);
    ASSERT_TRUE(SetupDecoder(TFilterSet::FFDShow, decoder.Get()));
    std::vector<std::pair<UINT, INT>> written;
    for (const TParamWrite &w : static_cast<outside::TFFDShowDecoder *>(decoder.Get())->Journal())
        written.emplace_back(w.Id, w.Value);
    EXPECT_EQ(written, kSequence);
}

TEST_F(FFDShowConfigTest, OkFlag) {
    std::vector<UINT> all;
    for (const auto &p : kSequence) all.push_back(p.first);
    const struct {
        std::map<UINT, HRESULT> Answers;
        std::vector<UINT> Written;
        bool Result;
    } cases[] = {
        // The first write decides whether the others that need success run at all.
        {{{3, S_FALSE}}, {3, 2313, 98}, false},
        // A needed write that is not S_OK stops the rest; the always-run ones still run.
        {{{76, S_FALSE}}, {3, 2313, 76, 98}, false},
        {{{1013, E_FAIL}}, {3, 2313, 76, 98, 1013}, false},
        // An always-run write only fails the sequence with an error result.
        {{{2313, S_FALSE}, {98, S_FALSE}}, all, true},
        {{{2313, E_NOTIMPL}}, {3, 2313, 98}, false},
        {{{98, E_FAIL}}, {3, 2313, 76, 98}, false},
        {{{1015, S_FALSE}}, all, false},
    };
    for (const auto &c : cases) {
        const ComPtr<TAnsweringDecoder> decoder = MakeComObject<TAnsweringDecoder>(c.Answers);
        EXPECT_EQ(SetupDecoder(TFilterSet::FFDShow, decoder.Get()), c.Result) << c.Answers.begin()->first;
        EXPECT_EQ(Ids(decoder->Journal()), c.Written) << c.Answers.begin()->first;
    }
}

} // namespace
