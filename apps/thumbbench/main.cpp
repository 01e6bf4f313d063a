// thumbbench: the bench program of the component library.
#include "TestUnit.h"

#include "base/Trace.h"
#include "graph/mpgConfInt.h"
#include "vcl/Application.h"

using namespace vcl;

int main(int argc, char **argv)
{
    if (!TraceTakeOption(argc, argv, "thumbbench"))
        return 2;
    // The configuration library is built in; binding it starts COM for the main thread
    // before anything else, as the media graph support needs.
    TBuiltInConfigLibrary configLibrary;
    Application->Initialize(argc, argv);
    Application->SetMainFormOnTaskBar(true);
    TTestForm *TestForm = nullptr;
    Application->CreateForm(TestForm);
    Application->Run();
    return 0;
}
