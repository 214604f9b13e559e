// vnhost: batch runner and interactive prompt.
int main()
{
    return 0;
}
