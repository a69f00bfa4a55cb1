// The program's one application object. Kept out of the app library so that tests linking the
// library bring their own.
#include "app/program/ReelmillApp.h"

CreelmillApp theApp;
