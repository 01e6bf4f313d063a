// keyecho: shows which virtual-key codes the form receives.
#include "Unit1.h"

#include "base/ProgramInfo.h"
#include "base/Trace.h"
#include "vcl/Application.h"

namespace {

const TProgramInfo kInfo{"keyecho", KEYECHO_VERSION,
                         "Usage: keyecho [OPTION]...\n"
                         "Shows which virtual-key code the window receives for each key pressed: each key-down\n"
                         "adds the character of that code to the text that fills the window.\n"
                         "\n"
                         "Options:\n" PVR_HELP_COMMON_OPTIONS};

} // namespace

int main(int argc, char **argv)
{
    if (!TraceTakeOption(argc, argv, "keyecho"))
        return 2;
    if (const auto answered = AnswerHelpOrVersion(argc, argv, kInfo))
        return *answered;
    vcl::Application->Initialize(argc, argv);
    vcl::Application->SetMainFormOnTaskBar(true);
    vcl::Application->CreateForm(Form1);
    vcl::Application->Run();
    return vcl::Application->Finalize();
}
