// thumbbench: the bench program of the component library.
#include "TestUnit.h"

#include "com/Apartment.h"
#include "vcl/Application.h"

using namespace vcl;

int main(int argc, char **argv)
{
    // The media graph support starts COM for the main thread before anything else.
    CoInitialize(nullptr);
    Application->Initialize(argc, argv);
    Application->SetMainFormOnTaskBar(true);
    TTestForm *TestForm = nullptr;
    Application->CreateForm(TestForm);
    Application->Run();
    CoUninitialize();
    return 0;
}
