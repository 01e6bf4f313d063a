#include "com/ComPtr.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class IShape : public IUnknown {
public:
    PVR_COM_INTERFACE(IShape, IUnknown, "{6D5140C1-7436-11CE-8034-00AA006009FA}")
    virtual int Corners() = 0;
};

class ISquare : public IShape {
public:
    PVR_COM_INTERFACE(ISquare, IShape, "{6D5140C2-7436-11CE-8034-00AA006009FA}")
    virtual int Side() = 0;
};

class INamed : public IUnknown {
public:
    PVR_COM_INTERFACE(INamed, IUnknown, "{6D5140C3-7436-11CE-8034-00AA006009FA}")
    virtual const char *Name() = 0;
};

class IUnrelated : public IUnknown {
public:
    PVR_COM_INTERFACE(IUnrelated, IUnknown, "{6D5140C4-7436-11CE-8034-00AA006009FA}")
};

int gAlive = 0;

class TSquare : public TComObject<ISquare, INamed> {
public:
    TSquare() { ++gAlive; }
    ~TSquare() override { --gAlive; }
    int Corners() override { return 4; }
    int Side() override { return 3; }
    const char *Name() override { return "square"; }
};

TEST(Unknown, AnswersListedInterfacesAndTheirBases) {
    ComPtr<ISquare> square = MakeComObject<TSquare>();
    ASSERT_TRUE(square);
    ComPtr<IShape> shape = square.As<IShape>();
    ComPtr<INamed> named = square.As<INamed>();
    ASSERT_TRUE(shape && named);
    EXPECT_EQ(shape->Corners(), 4);
    EXPECT_STREQ(named->Name(), "square");

    // Identity: IUnknown is the same pointer whichever interface it is asked through.
    ComPtr<IUnknown> u1 = square.As<IUnknown>(), u2 = named.As<IUnknown>();
    EXPECT_EQ(u1.Get(), u2.Get());

    ComPtr<IUnrelated> none;
    EXPECT_EQ(square.As(&none), E_NOINTERFACE);
    EXPECT_FALSE(none);
    void *raw = reinterpret_cast<void *>(1);
    EXPECT_EQ(square->QueryInterface(IidOf<IUnrelated>(), &raw), E_NOINTERFACE);
    EXPECT_EQ(raw, nullptr) << "a refused query clears the out pointer";
    EXPECT_EQ(square->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

TEST(Unknown, LastReleaseDeletesAndCountsAreReported) {
    ASSERT_EQ(gAlive, 0);
    ISquare *raw = nullptr;
    {
        ComPtr<ISquare> p = MakeComObject<TSquare>();
        EXPECT_EQ(p->AddRef(), 2u);
        EXPECT_EQ(p->Release(), 1u);
        ComPtr<ISquare> copy = p;
        ComPtr<ISquare> moved = std::move(copy);
        EXPECT_FALSE(copy);
        raw = moved.Detach();
        EXPECT_EQ(gAlive, 1);
    }
    EXPECT_EQ(gAlive, 1) << "detached reference keeps the object";
    ComPtr<ISquare> adopt;
    adopt.Attach(raw);
    adopt = nullptr;
    EXPECT_EQ(gAlive, 0);
}

TEST(Unknown, AddressOfReleasesThePreviousReference) {
    ComPtr<ISquare> p = MakeComObject<TSquare>();
    ComPtr<ISquare> other = MakeComObject<TSquare>();
    EXPECT_EQ(gAlive, 2);
    ASSERT_EQ(other->QueryInterface(IID_PPV_ARGS(&p)), S_OK);
    EXPECT_EQ(gAlive, 1) << "the first square lost its only reference";
    EXPECT_EQ(p, other);
}

TEST(Unknown, ReferenceCountIsThreadSafe) {
    ComPtr<ISquare> p = MakeComObject<TSquare>();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&p] {
            for (int i = 0; i < 20000; ++i) {
                ComPtr<ISquare> local = p;
                ComPtr<INamed> named = local.As<INamed>();
            }
        });
    for (auto &t : threads) t.join();
    EXPECT_EQ(gAlive, 1);
    EXPECT_EQ(p->AddRef(), 2u);
    p->Release();
    p = nullptr;
    EXPECT_EQ(gAlive, 0);
}

} // namespace
