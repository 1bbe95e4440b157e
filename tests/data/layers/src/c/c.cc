// c: includes nothing of another folder
#include <string>
