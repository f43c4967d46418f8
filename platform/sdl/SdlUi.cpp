#include "platform/sdl/SdlUi.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <fcntl.h>
#include <imgui.h>
#include <imgui_stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/sdl/DialogFont.h"
#include "platform/sdl/ImGuiSdlRenderer.h"

namespace qandor {
namespace {

// Small enough that the standard menu with every entry fits a 640-pixel
// window at scale 1.
constexpr float kFontPixels = 13.0f;
// One id for the dialog popup whatever its title, so a title change does
// not open a second one.
const char* const kDialogId = "###qandor-dialog";

const char* Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

bool EscapePressed() { return ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false); }

int NumberFilter(ImGuiInputTextCallbackData* data) {
  const ImWchar c = data->EventChar;
  return (c >= '0' && c <= '9') || c == '-' ? 0 : 1;
}

bool HasCloseBox(DialogKind kind) { return kind != DialogKind::Input; }

// A font file mapped while the atlas is built: ImGui reads the glyphs it
// bakes from the mapping, which goes with the build, instead of a heap copy
// of the whole file kept for the run.
class MappedFile {
 public:
  explicit MappedFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size < (1LL << 30)) {
      void* mapped = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (mapped != MAP_FAILED) {
        data_ = mapped;
        size_ = static_cast<size_t>(st.st_size);
      }
    }
    ::close(fd);
  }
  ~MappedFile() {
    if (data_) ::munmap(data_, size_);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  void* data() const { return data_; }
  int size() const { return static_cast<int>(size_); }

 private:
  void* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace

SdlUi::SdlUi() = default;

SdlUi::~SdlUi() {
  if (!context_) return;
  ImGui::SetCurrentContext(context_);
  if (backendReady_) ImGui_ImplSDL2_Shutdown();
  delete renderer_;
  ImGui::DestroyContext(context_);
}

bool SdlUi::Open(SDL_Window* window, SDL_Renderer* renderer) {
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing is written into the game folder
  io.LogFilename = nullptr;
  // The game sets the pointer's image; the UI leaves it alone.
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  io.ConfigInputTextCursorBlink = false;  // a steady caret needs no frames while idle
  ImGui::StyleColorsLight();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 0;
  style.PopupRounding = 0;
  style.ItemSpacing.x = 6;
  style.Colors[ImGuiCol_ModalWindowDimBg] = ImVec4(0, 0, 0, 0.25f);
  std::string face = JapaneseDialogFacePath();
  ImFont* font = nullptr;
  MappedFile faceFile(face);  // kept until the atlas is built
  if (faceFile.data()) {
    // Glyphs on whole pixels, rasterised once each: the atlas of the
    // Japanese ranges is a third of its size with ImGui's sub-pixel copies.
    ImFontConfig config;
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.PixelSnapH = true;
    config.FontDataOwnedByAtlas = false;
    font = io.Fonts->AddFontFromMemoryTTF(faceFile.data(), faceFile.size(), kFontPixels, &config,
                                          io.Fonts->GetGlyphRangesJapanese());
  }
  if (!font) io.Fonts->AddFontDefault();
  backendReady_ = ImGui_ImplSDL2_InitForSDLRenderer(window);
  renderer_ = new ImGuiSdlRenderer();
  const bool drawn = backendReady_ && renderer_->Init(renderer);
  // The atlas is built (or never will be): the font file and what the build
  // read from it are not needed again.
  io.Fonts->ClearInputData();
  if (!drawn) return false;
  barHeight_ = static_cast<int>(kFontPixels + style.FramePadding.y * 2 + 0.5f);
  if (!font) barHeight_ = static_cast<int>(13 + style.FramePadding.y * 2 + 0.5f);
  return true;
}

bool SdlUi::SetMenu(const MenuBarEntries& entries) {
  auto same = [](const auto& self, const MenuBarEntries& a, const MenuBarEntries& b) -> bool {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i].id != b[i].id || a[i].text != b[i].text || a[i].checked != b[i].checked ||
          a[i].popup != b[i].popup || !self(self, a[i].items, b[i].items))
        return false;
    }
    return true;
  };
  if (same(same, entries, menu_)) return false;
  menu_ = entries;
  return true;
}

void SdlUi::ProcessEvent(const SDL_Event& event) {
  ImGui::SetCurrentContext(context_);
  ImGui_ImplSDL2_ProcessEvent(&event);
}

void SdlUi::DrawMenuItems(const std::vector<MenuEntry>& items, const std::string& prefix, bool inBar,
                          std::vector<int>& chosen) {
  const ImGuiStyle& style = ImGui::GetStyle();
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuEntry& entry = items[i];
    const std::string path = prefix.empty() ? entry.text : prefix + "/" + entry.text;
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 label = ImGui::CalcTextSize(entry.text.c_str());
    entryCentres_.push_back(
        {path, {at.x + (inBar ? style.ItemSpacing.x * 0.5f : 0) + label.x * 0.5f, at.y + label.y * 0.5f}});
    ImGui::PushID(static_cast<int>(i));
    if (entry.popup) {
      if (ImGui::BeginMenu(entry.text.c_str())) {
        DrawMenuItems(entry.items, path, false, chosen);
        ImGui::EndMenu();
      }
    } else if (ImGui::MenuItem(entry.text.c_str(), nullptr, entry.checked)) {
      chosen.push_back(entry.id);
    }
    ImGui::PopID();
  }
}

void SdlUi::Frame(bool barShown, std::vector<int>& chosen) {
  ImGui::SetCurrentContext(context_);
  ImGui_ImplSDL2_NewFrame();
  DriveClick();
  ImGui::NewFrame();
  const bool wasOpen = overlay_ || dialog_.has_value();
  closing_ = false;
  entryCentres_.clear();
  if (barShown && !menu_.empty() && ImGui::BeginMainMenuBar()) {
    // While a dialog is open the bar is there but does nothing (modal).
    std::vector<int> ignored;
    DrawMenuItems(menu_, "", true, dialog_ ? ignored : chosen);
    ImGui::EndMainMenuBar();
  }
  if (dialog_) DrawDialog();
  overlay_ = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
  closing_ = wasOpen && !overlay_ && !dialog_;
  ImGui::Render();
  Render();
}

bool SdlUi::StartClick(const std::string& pathUtf8) {
  if (Clicking()) return false;
  for (size_t slash = pathUtf8.find('/'); slash != std::string::npos; slash = pathUtf8.find('/', slash + 1))
    clickPath_.push_back(pathUtf8.substr(0, slash));
  clickPath_.push_back(pathUtf8);
  clickPhase_ = 0;
  clickWaitFrames_ = 0;
  return true;
}

// Each entry of the path: the pointer moves onto it (one frame), presses
// (one frame), releases (one frame). An entry not drawn for a long time
// (the bar hidden, a wrong path) ends the click.
void SdlUi::DriveClick() {
  if (!Clicking()) return;
  constexpr int kGiveUpFrames = 200;
  auto found = std::find_if(entryCentres_.begin(), entryCentres_.end(),
                            [&](const auto& e) { return e.first == clickPath_.front(); });
  if (found == entryCentres_.end()) {
    if (++clickWaitFrames_ > kGiveUpFrames) {
      std::fprintf(stderr, "qandor: menu \"%s\": no such item in the menu bar\n", clickPath_.back().c_str());
      clickPath_.clear();
    }
    return;
  }
  ImGuiIO& io = ImGui::GetIO();
  io.MousePos = ImVec2(found->second.first, found->second.second);
  io.MouseDown[0] = clickPhase_ == 1;
  if (++clickPhase_ < 3) return;
  clickPhase_ = 0;
  clickWaitFrames_ = 0;
  clickPath_.erase(clickPath_.begin());
}

void SdlUi::Render() {
  ImGui::SetCurrentContext(context_);
  if (renderer_) renderer_->Render(ImGui::GetDrawData());
}

void SdlUi::OpenDialog(const DialogState& dialog) {
  dialog_ = dialog;
  action_.reset();
  focusField_ = true;
}

void SdlUi::CloseBox() {
  if (dialog_ && HasCloseBox(dialog_->kind)) action_ = DialogAction::Cancel;
}

std::optional<DialogAction> SdlUi::TakeAction(DialogState& dialog) {
  if (!dialog_ || !action_) return std::nullopt;
  std::optional<DialogAction> action = action_;
  action_.reset();
  dialog.textUtf8 = dialog_->textUtf8;
  dialog.selected = dialog_->selected;
  for (size_t i = 0; i < dialog.sliders.size() && i < dialog_->sliders.size(); ++i)
    dialog.sliders[i].value = dialog_->sliders[i].value;
  return action;
}

void SdlUi::ShowDialogState(const DialogState& dialog) {
  if (dialog_) *dialog_ = dialog;
}

void SdlUi::DrawDialog() {
  DialogState& d = *dialog_;
  const std::string id = d.titleUtf8 + kDialogId;
  if (!ImGui::IsPopupOpen(id.c_str())) ImGui::OpenPopup(id.c_str());
  const ImVec2 centre = ImGui::GetMainViewport()->GetCenter();
  ImGui::SetNextWindowPos(centre, ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  bool open = true;
  ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
  if (d.kind == DialogKind::Input) {
    // The input dialog is laid out in pixels: its window takes that size.
    const InputDialogLayout& l = d.inputLayout;
    const float width = static_cast<float>(l.windowWidth > 0 ? l.windowWidth : l.clientWidth);
    const float height = l.windowHeight > 0 ? static_cast<float>(l.windowHeight)
                                            : static_cast<float>(l.clientHeight) + ImGui::GetFrameHeight();
    ImGui::SetNextWindowSize(ImVec2(width, height), ImGuiCond_Always);
    flags |= ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar;
  } else {
    flags |= ImGuiWindowFlags_AlwaysAutoResize;
  }
  if (!ImGui::BeginPopupModal(id.c_str(), HasCloseBox(d.kind) ? &open : nullptr, flags)) {
    if (!open) action_ = DialogAction::Cancel;
    return;
  }
  switch (d.kind) {
    case DialogKind::Input: DrawInput(d); break;
    case DialogKind::CdFolder: DrawCdFolder(d); break;
    case DialogKind::Volume: DrawVolume(d); break;
    case DialogKind::TextSpeed: DrawTextSpeed(d); break;
  }
  if (EscapePressed()) action_ = DialogAction::Cancel;
  ImGui::EndPopup();
  if (!open) action_ = DialogAction::Cancel;
}

// The controls at their places in the client area, which starts below the
// title bar.
void SdlUi::DrawInput(DialogState& d) {
  const InputDialogLayout& l = d.inputLayout;
  const float top = ImGui::GetFrameHeight();
  auto place = [top](const DialogBox& box) {
    ImGui::SetCursorPos(ImVec2(static_cast<float>(box.x), top + static_cast<float>(box.y)));
  };
  place(l.prompt);
  ImGui::TextUnformatted(d.promptUtf8.c_str());
  if (focusField_) {
    ImGui::SetKeyboardFocusHere();
    focusField_ = false;
  }
  ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue;
  if (d.numbersOnly) flags |= ImGuiInputTextFlags_CallbackCharFilter;
  place(l.field);
  ImGui::SetNextItemWidth(static_cast<float>(l.field.width));
  // The field's height comes from its frame padding around one line.
  const float padding = std::max(0.0f, (static_cast<float>(l.field.height) - ImGui::GetFontSize()) * 0.5f);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, padding));
  bool entered = ImGui::InputText("##field", &d.textUtf8, flags, d.numbersOnly ? NumberFilter : nullptr);
  ImGui::PopStyleVar();
  place(l.button);
  const ImVec2 buttonSize(static_cast<float>(l.button.width), static_cast<float>(l.button.height));
  if (ImGui::Button(Utf8(u8"決定"), buttonSize) || entered) {
    action_ = DialogAction::Ok;
    focusField_ = true;  // the field keeps the focus over a refusal
  }
}

void SdlUi::DrawCdFolder(DialogState& d) {
  const int count = static_cast<int>(d.choicesUtf8.size());
  d.selected = std::clamp(d.selected, 0, std::max(0, count - 1));
  ImGui::SetNextItemWidth(kFontPixels * 14);
  if (count > 0 && ImGui::BeginCombo("##folder", d.choicesUtf8[static_cast<size_t>(d.selected)].c_str())) {
    for (int i = 0; i < count; ++i) {
      if (ImGui::Selectable(d.choicesUtf8[static_cast<size_t>(i)].c_str(), i == d.selected)) {
        d.selected = i;
        action_ = DialogAction::Changed;
      }
    }
    ImGui::EndCombo();
  }
  if (ImGui::Button("OK")) action_ = DialogAction::Ok;
  ImGui::SameLine();
  if (ImGui::Button(Utf8(u8"ｷｬﾝｾﾙ"))) action_ = DialogAction::Cancel;
}

// The sliders show attenuations: full volume (0) at the top.
void SdlUi::DrawVolume(DialogState& d) {
  for (size_t i = 0; i < d.sliders.size(); ++i) {
    DialogSlider& slider = d.sliders[i];
    if (i > 0) ImGui::SameLine(0, kFontPixels * 1.5f);
    ImGui::BeginGroup();
    ImGui::TextUnformatted(slider.labelUtf8.c_str());
    ImGui::BeginDisabled(!slider.enabled);
    int shown = slider.high - (slider.value - slider.low);
    ImGui::PushID(static_cast<int>(i));
    if (ImGui::VSliderInt("##volume", ImVec2(kFontPixels * 2.5f, kFontPixels * 9), &shown, slider.low,
                          slider.high, "")) {
      slider.value = slider.high - (shown - slider.low);
      action_ = DialogAction::Changed;
    }
    ImGui::PopID();
    ImGui::EndDisabled();
    ImGui::EndGroup();
  }
}

// Fast at the left end, slow at the right.
void SdlUi::DrawTextSpeed(DialogState& d) {
  if (d.sliders.empty()) return;
  DialogSlider& slider = d.sliders[0];
  ImGui::TextUnformatted(slider.labelUtf8.c_str());
  ImGui::TextUnformatted(d.lowEndUtf8.c_str());
  ImGui::SameLine();
  ImGui::SetNextItemWidth(kFontPixels * 14);
  if (ImGui::SliderInt("##speed", &slider.value, slider.low, slider.high, "%d"))
    action_ = DialogAction::Changed;
  ImGui::SameLine();
  ImGui::TextUnformatted(d.highEndUtf8.c_str());
}

}  // namespace qandor
