// keyecho: shows which virtual-key codes the form receives.
#include "Unit1.h"

#include "base/Trace.h"
#include "vcl/Application.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (!TraceTakeOption(argc, argv, "keyecho"))
        return 2;
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("%s\n", KEYECHO_VERSION);
        return 0;
    }
    vcl::Application->Initialize(argc, argv);
    vcl::Application->SetMainFormOnTaskBar(true);
    vcl::Application->CreateForm(Form1);
    vcl::Application->Run();
    return 0;
}
