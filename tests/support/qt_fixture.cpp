// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/qt_fixture.h"

#include <array>
#include <memory>

namespace kotopen::test {
namespace {

// Gives a test process one QApplication and one QtBackend, set up before its first test and torn
// down after its last by an environment registered during static initialisation. Dialog templates
// are looked up in the tests' own table first and then in the program's resources, if it brings
// some. The backend therefore exists only while tests run. A test opens a dialog through
// WhileOpen, whose body runs inside the modal loop and can reach the real widgets through
// WidgetOf.
constexpr DWORD kPushLikeRadio = WS_VISIBLE | BS_AUTORADIOBUTTON | BS_PUSHLIKE;

constexpr std::array kTestControls = {
    ControlTemplate{kBox, ControlKind::Edit, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_LOWERCASE, "", 10, 10, 120, 16},
    ControlTemplate{IDOK, ControlKind::Button, WS_VISIBLE | BS_DEFPUSHBUTTON, "OK", 10, 40, 50, 14},
    ControlTemplate{IDCANCEL, ControlKind::Button, WS_VISIBLE | BS_PUSHBUTTON, "とじる(&C)", 70, 40, 50, 14},
    ControlTemplate{kLabel, ControlKind::Static, WS_VISIBLE | SS_LEFT, "ラベル", 10, 60, 60, 9},
};
constexpr std::array kTitleLineControls = {
    ControlTemplate{kTitleLine, ControlKind::Static, WS_VISIBLE | WS_GROUP | SS_LEFT, "タイトル", 7, 2, 218, 10},
    ControlTemplate{IDCANCEL, ControlKind::Button, WS_VISIBLE | BS_PUSHBUTTON, "おわる(Esc)", 174, 146, 50, 16},
};
// WS_GROUP on the first radio button starts a group and the one on the group box ends it, so
// exactly the two radio buttons exclude each other.
constexpr std::array kChoiceControls = {
    ControlTemplate{IDCANCEL, ControlKind::Button, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, "れっすんをおわる(Esc)", 21, 108, 139, 14},
    ControlTemplate{kFirstChoice, ControlKind::Button, kPushLikeRadio | WS_GROUP, "ひとつめ(Y)", 21, 49, 139, 14},
    ControlTemplate{kSecondChoice, ControlKind::Button, kPushLikeRadio, "ふたつめ(M)", 21, 73, 139, 14},
    ControlTemplate{IDC_STATIC, ControlKind::GroupBox, WS_VISIBLE | WS_GROUP | BS_GROUPBOX, "どちらか", 7, 31, 166, 69},
};
constexpr DWORD kPopupNoTitle = WS_POPUP | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT;
const DialogTemplate kTemplates[] = {
    {kTestDialog, WS_POPUP | WS_VISIBLE | DS_MODALFRAME, 0, "", 140, 80, "ＭＳ Ｐゴシック", 16, kTestControls},
    {kTitleLineDialog, kPopupNoTitle, 0, "", 232, 171, "ＭＳ Ｐゴシック", 16, kTitleLineControls},
    {kChoiceDialog, kPopupNoTitle, 0, "", 180, 129, "ＭＳ Ｐゴシック", 20, kChoiceControls},
};

// The tests' own dialogs first, then what the tested program has.
class TestResources final : public ResourceSource {
public:
    explicit TestResources(const ResourceSource* program) : m_program(program) {}
    const DialogTemplate* Dialog(int id) const override {
        // Ids 900 to 902 are answered here even if the program has a dialog of the same id.
        for (const DialogTemplate& t : kTemplates)
            if (t.id == id) return &t;
        return m_program != nullptr ? m_program->Dialog(id) : nullptr;
    }
    CString String(int id) const override { return m_program != nullptr ? m_program->String(id) : CString(); }
    bool Bitmap(int id, BitmapInfo* info) const override { return m_program != nullptr && m_program->Bitmap(id, info); }
    bool Icon(int id) const override { return m_program != nullptr && m_program->Icon(id); }

private:
    const ResourceSource* m_program;
};

class QtBackendEnvironment : public testing::Environment {
public:
    void SetUp() override {
        if (QCoreApplication::instance() == nullptr) {
            // The platform is read when the QApplication is constructed, so it is set before; a
            // value already in the environment wins.
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
            // QApplication keeps references to argc and argv, so they must outlive this call and
            // are static.
            static int argc = 1;
            static char name[] = "qt_tests";
            static char* argv[] = {name, nullptr};
            m_app = new QApplication(argc, argv);
        }
        const TestedProgram program = TheTestedProgram();
        m_resources = std::make_unique<TestResources>(program.resources);
        m_backend = new QtBackend;
        m_backend->SetSilent(true);
        m_backend->SetWindowMenuArea(kTitleLineDialog, kTitleLine);
        // As the program's main gives it.
        if (program.windowMenuTemplate != 0) m_backend->SetWindowMenuArea(program.windowMenuTemplate, program.windowMenuControl);
        SetBackend(m_backend);
        SetResources(m_resources.get());
        SetArtwork(program.artwork);
    }
    void TearDown() override {
        // The global pointers are cleared before their objects go, and the backend is deleted
        // before the application it was made under. m_app is null where another application
        // already existed, which is then left alone.
        SetArtwork(nullptr);
        SetBackend(nullptr);
        delete m_backend;
        delete m_app;
    }
    QtBackend* m_backend = nullptr;

private:
    QApplication* m_app = nullptr;
    std::unique_ptr<TestResources> m_resources;
};

// Runs before main, so the environment is registered by the time RUN_ALL_TESTS starts; GoogleTest
// owns it and deletes it.
QtBackendEnvironment* const g_environment = [] {
    auto* e = new QtBackendEnvironment;
    testing::AddGlobalTestEnvironment(e);
    return e;
}();

}  // namespace

QtBackend& TheQtBackend() { return *g_environment->m_backend; }

int WhileOpen(CDialog& dialog, const std::function<void()>& body) {
    // The timer can fire only once an event loop runs, here the one DoModal starts; the captured
    // references stay good while DoModal blocks.
    QTimer::singleShot(0, [&dialog, &body] {
        body();
        // A body that has closed the dialog, or begun to, keeps its own result instead of IDABORT.
        if (dialog.GetSafeHwnd() != nullptr && !dialog.GetSafeHwnd()->ending) dialog.EndDialog(IDABORT);
    });
    return dialog.DoModal();
}

QWidget* WidgetOf(const CDialog& dialog, int id) {
    CWnd* item = dialog.GetDlgItem(id);
    return item != nullptr ? QtBackend::WidgetOf(item->GetSafeHwnd()) : nullptr;
}

}  // namespace kotopen::test
