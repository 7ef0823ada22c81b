#pragma once
class TfrmMenuUtama;

// Gives the main window the start-up steps and the openers of the menu actions
// that the program's modules provide. The one place where the menu meets them:
// a module that builds a step sets its hook here, an opener connects its action
// (connect(frm.Action("_Barang"), &QAction::triggered, ...)).
void InstallMenuHooks(TfrmMenuUtama& frm);
