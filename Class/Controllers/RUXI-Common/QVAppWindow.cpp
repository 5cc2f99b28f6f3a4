/*
 * Finds the window for overlays, falling back to the key window until the delegate has one.
 */
#include "Class/Controllers/RUXI-Common/QVAppWindow.h"

#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"

std::shared_ptr<ui::Window> QVAppWindow::applicationWindow() {
  auto& app = ui::Application::shared();
  if (app.delegate())
    if (auto window = app.delegate()->window()) return window;
  return app.keyWindow();
}
