// The translations library holds only resources; a static library needs one object of its own.
namespace est03::translations {
int anchor = 0;
}
