// thumbbench: the bench program of the component library.
#include "TestUnit.h"

#include "base/ProgramInfo.h"
#include "base/Trace.h"
#include "graph/mpgConfInt.h"
#include "vcl/Application.h"

using namespace vcl;

namespace {

const TProgramInfo kInfo{
    "thumbbench", THUMBBENCH_VERSION,
    "Usage: thumbbench [OPTION]...\n"
    "The bench of the component library: a recording catalogue page (play position, view\n"
    "count, notes and picture of each recording, kept in the SQLite database DB.db beside\n"
    "the program) and a thumbnail page that pulls one key frame per recording of a folder.\n"
    "Run it from a folder holding the background picture sunset.jpg and a recordings folder.\n"
    "\n"
    "Options:\n" PVR_HELP_COMMON_OPTIONS};

} // namespace

int main(int argc, char **argv)
{
    if (!TraceTakeOption(argc, argv, "thumbbench"))
        return 2;
    if (const auto answered = AnswerHelpOrVersion(argc, argv, kInfo))
        return *answered;
    // The configuration library is built in; binding it starts COM for the main thread
    // before anything else, as the media graph support needs.
    TBuiltInConfigLibrary configLibrary;
    Application->Initialize(argc, argv);
    Application->SetMainFormOnTaskBar(true);
    TTestForm *TestForm = nullptr;
    Application->CreateForm(TestForm);
    Application->Run();
    return Application->Finalize();
}
